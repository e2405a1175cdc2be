// Copy: a picture of the whole window, made from its pictures, on the clipboard.
#include "WindowFixture.h"
#include "components/Keys.h"

using CopyTest = WindowTest;

namespace {

// The composite shows `image`'s picture at the image's place.
void ExpectPictureAt(const TRecordedImage& composite, TImage* image, TRect skip = {}) {
  // The reference reads the live picture, so this also works for Img, whose bitmap changes as the
  // user draws.
  TBitmap& picture = image->Picture.Bitmap();
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const TPoint at{image->Left() + x, image->Top() + y};
      // The default rectangle is empty and skips nothing. A caller passes one where another image
      // lies on top.
      if (skip.Contains(at)) continue;
      // A fatal assertion returns from this helper only, so the test calling it goes on with its
      // next check.
      ASSERT_EQ(composite.At(at.X, at.Y), picture.Canvas()->Pixel(x, y)) << image->Name() << " " << x << "," << y;
    }
}

}  // namespace

TEST_F(CopyTest, TheClipboardGetsTheWholeWindowWithABlackBorder) {
  // Img starts at (53, 53) and the pen at (147, 103) on it. Thirty steps right reach column 177,
  // so the line covers the point (160, 103) sampled below.
  Press(TVirtualKey::Right, 30);
  Press(TVirtualKey::Up, 12);
  W().Copy1Click(W().Copy1);
  ASSERT_TRUE(Ws().ClipboardImage);
  const TRecordedImage& c = *Ws().ClipboardImage;
  ASSERT_EQ(c.Width, 401);
  ASSERT_EQ(c.Height, 328);
  for (int y = 0; y < 328; ++y)
    for (int x = 0; x < 401; ++x) {
      // Three pixels on each side: columns 0 to 2 and 398 to 400, rows 0 to 2 and 325 to 327.
      if (x < 3 || x > 397 || y < 3 || y > 324) {
        ASSERT_EQ(c.At(x, y), clBlack) << x << "," << y;
      }
    }
  const TRect menu = W().ImgMenu->BoundsRect();
  ExpectPictureAt(c, W().ImgTop);
  ExpectPictureAt(c, W().ImgLeft);
  // ImgMenu covers part of the bottom strip, so that part is left out here and compared with
  // ImgMenu's own picture below.
  ExpectPictureAt(c, W().ImgBottom, menu);
  ExpectPictureAt(c, W().ImgRight);
  ExpectPictureAt(c, W().ImgMenu);
  ExpectPictureAt(c, W().Img);
  EXPECT_EQ(c.At(53 + 160, 53 + 103), clGray) << "the drawn line is in the picture";
  EXPECT_EQ(Ws().ErrorBoxes.size(), 0u);
}

TEST_F(CopyTest, ASecondCopyReplacesTheFirstAndShowsTheSurfaceAsItIsThen) {
  W().Copy1Click(W().Copy1);
  // Taken by value, because the second copy replaces what ClipboardImage holds.
  const TRecordedImage first = *Ws().ClipboardImage;
  W().Demo21Click(W().Demo21);
  W().Copy1Click(W().Copy1);
  EXPECT_EQ(Ws().ClipboardPuts, 2);
  EXPECT_NE(Ws().ClipboardImage->Pixels, first.Pixels);
  EXPECT_EQ(Ws().ClipboardImage->At(53, 53), W().ImgDemo2->Picture.Bitmap().Canvas()->Pixel(0, 0));
  ExpectPictureAt(*Ws().ClipboardImage, W().Img);
}

TEST_F(CopyTest, ABusyClipboardChangesNothingAndShowsNothing) {
  Ws().ClipboardBusy = true;
  // Counted before the copy, so an equal count afterwards shows that no image outlives the failed
  // attempt.
  const int images = Ws().LiveImages;
  W().Copy1Click(W().Copy1);
  EXPECT_EQ(Ws().ClipboardPuts, 0);
  EXPECT_TRUE(Ws().ErrorBoxes.empty());
  EXPECT_EQ(Ws().LiveImages, images) << "the composite is released";
}

TEST_F(CopyTest, AFailureToMakeThePictureShowsTheErrorBoxAndLeaksNothing) {
  const int images = Ws().LiveImages;
  Ws().FailCreateImage = true;
  Choose(W().Copy1);
  EXPECT_EQ(Ws().ClipboardPuts, 0);
  // Comparing the whole list demands exactly one box with this text, not merely that one appeared.
  EXPECT_EQ(Ws().ErrorBoxes, (std::vector<std::string>{Application->Title + ": Out of system resources."}));
  EXPECT_EQ(Ws().LiveImages, images);
}

TEST_F(CopyTest, ChoosingCopyFromTheMenuPutsThePictureThereAndReleasesIt) {
  const int images = Ws().LiveImages;
  Choose(W().Copy1);
  EXPECT_EQ(Ws().ClipboardPuts, 1);
  EXPECT_EQ(Ws().LiveImages, images);
}
