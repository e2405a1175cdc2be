object ZorvantaWindow: TZorvantaWindow
  Left = 267
  Top = 218
  Cursor = crHandPoint
  BorderStyle = bsNone
  Caption = 'Zorvanta'
  ClientHeight = 328
  ClientWidth = 401
  Color = clSilver
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnMouseDown = Panel1MouseDown
  PixelsPerInch = 96
  TextHeight = 13
  object ImgTop: TImage
    Left = 3
    Top = 3
    Width = 395
    Height = 50
    AutoSize = True
    Enabled = False
    Picture.Data = bitmap 'ImgTop.bmp'
  end
  object ImgLeft: TImage
    Left = 3
    Top = 53
    Width = 50
    Height = 207
    AutoSize = True
    Enabled = False
    Picture.Data = bitmap 'ImgLeft.bmp'
  end
  object Img: TImage
    Left = 53
    Top = 53
    Width = 295
    Height = 207
    Cursor = crCross
    AutoSize = True
  end
  object ImgBottom: TImage
    Left = 3
    Top = 260
    Width = 395
    Height = 65
    AutoSize = True
    Enabled = False
    Picture.Data = bitmap 'ImgBottom.bmp'
  end
  object ImgRight: TImage
    Left = 348
    Top = 53
    Width = 50
    Height = 207
    AutoSize = True
    Enabled = False
    Picture.Data = bitmap 'ImgRight.bmp'
  end
  object ImgMenu: TImage
    Left = 170
    Top = 279
    Width = 61
    Height = 23
    AutoSize = True
    Picture.Data = bitmap 'ImgMenu.bmp'
    OnMouseUp = ImgMenuMouseUp
  end
  object ImgDemo1: TImage
    Left = 369
    Top = 36
    Width = 295
    Height = 207
    AutoSize = True
    Picture.Data = bitmap 'ImgDemo1.bmp'
    Visible = False
  end
  object ImgDemo2: TImage
    Left = 356
    Top = 122
    Width = 295
    Height = 207
    AutoSize = True
    Picture.Data = bitmap 'ImgDemo2.bmp'
    Visible = False
  end
  object PopupMenu1: TPopupMenu
    Left = 64
    Top = 65
    object Help1: TMenuItem
      Caption = 'Help'
      ShortCut = 112
      OnClick = Help1Click
    end
    object Copy1: TMenuItem
      Caption = 'Copy'
      OnClick = Copy1Click
    end
    object Clear1: TMenuItem
      Caption = 'Clear'
      OnClick = Clear1Click
    end
    object Demo11: TMenuItem
      Caption = 'Tutorial #1'
      OnClick = Demo11Click
    end
    object Demo21: TMenuItem
      Caption = 'Tutorial #2'
      OnClick = Demo21Click
    end
    object Exit1: TMenuItem
      Caption = 'Exit'
      OnClick = Exit1Click
    end
  end
end
