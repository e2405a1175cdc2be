// The readable text form of a window layout, converted into the binary form stream.
//
//   object Name: TClass
//     Property = value
//     object Child: TClass ... end
//   end
//
// A value is a whole number, a 'quoted string' (two quotes stand for one),
// an identifier (True and False are booleans), a [set, of, identifiers],
// a {hexadecimal block}, or `bitmap 'file.bmp'`: a picture record that holds
// that BMP file.
#pragma once

#include <functional>
#include <string>

#include "components/FormStream.h"

using TFileLoader = std::function<TBytes(const std::string& fileName)>;

// Throws std::runtime_error naming the line of the first fault.
TFormObject ParseFormText(const std::string& text, const TFileLoader& loadFile);

// The picture record of a BMP file: length byte, "TBitmap", 32-bit length, the file.
TBytes BitmapPictureRecord(const TBytes& bmpFile);
