// The layout's way from text to binary form stream to objects, and what a
// damaged stream does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "FormText.h"
#include "components/Controls.h"
#include "components/Forms.h"
#include "components/FormStream.h"
#include "components/SysUtils.h"

namespace {

TBytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

const char kFixture[] = R"(object Box: TBox
  Left = -3
  Width = 300
  Big = 70000
  Caption = 'It''s a box'
  Color = clSilver
  Enabled = False
  Visible = True
  Font.Style = [fsBold, fsItalic]
  Data = {00FF7f}
  object Inner: TInner
    Tag = 1
  end
  object Second: TInner
  end
end
)";

TFormObject Fixture() {
  return ParseFormText(kFixture, [](const std::string&) -> TBytes { throw std::runtime_error("no files"); });
}

// Runs f, which must throw an E whose message contains fragment.
template <class E, class F>
void ExpectFailureSaying(F&& f, const std::string& fragment, const std::string& input) {
  try {
    f();
    ADD_FAILURE() << "accepted: " << input << "\nexpected: " << fragment;
  } catch (const E& e) {
    EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
  }
}

void ExpectReadError(const TBytes& stream, const std::string& fragment) {
  ExpectFailureSaying<EReadError>([&] { ReadFormStream(stream); }, fragment, "a damaged stream");
}

}  // namespace

TEST(FormTextTest, ParsesEveryKindOfValue) {
  const TFormObject root = Fixture();
  EXPECT_EQ(root.ClassName, "TBox");
  EXPECT_EQ(root.Name, "Box");
  ASSERT_EQ(root.Properties.size(), 9u);
  EXPECT_EQ(std::get<std::int32_t>(root.Properties[0].Value), -3);
  EXPECT_EQ(std::get<std::int32_t>(root.Properties[2].Value), 70000);
  EXPECT_EQ(std::get<std::string>(root.Properties[3].Value), "It's a box");
  EXPECT_EQ(std::get<TIdent>(root.Properties[4].Value).Name, "clSilver");
  EXPECT_EQ(std::get<bool>(root.Properties[5].Value), false);
  EXPECT_EQ(std::get<TSetValue>(root.Properties[7].Value).Members, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(std::get<TBytes>(root.Properties[8].Value), (TBytes{0x00, 0xFF, 0x7F}));
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(root.Children[1].Name, "Second");
}

TEST(FormTextTest, ReportsTheLineOfAFault) {
  const auto none = [](const std::string&) -> TBytes { return {}; };
  const std::pair<const char*, const char*> cases[] = {
      {"object A: TA\n  Caption = 'open\nend\n", "line 2: unterminated string"},
      {"object A: TA\n  Left = 1\n", "line 3"},
      {"object A: TA\n  Data = {0F1}\nend\n", "odd number"},
      {"object A: TA\nend\nend\n", "text after the last 'end'"},
      {"thing A: TA\nend\n", "'object' expected"},
  };
  for (const auto& [text, message] : cases)
    ExpectFailureSaying<std::runtime_error>([&] { ParseFormText(text, none); }, message, text);
}

TEST(FormStreamTest, ABinaryStreamReadsBackIntoTheSameTree) {
  const TFormObject root = Fixture();
  const TBytes stream = WriteFormStream(root);
  ASSERT_GE(stream.size(), 4u);
  EXPECT_EQ(std::string(stream.begin(), stream.begin() + 4), "TPF0");
  const TFormObject back = ReadFormStream(stream);
  EXPECT_EQ(WriteFormStream(back), stream);
  EXPECT_EQ(back.Children[0].Properties[0].Name, "Tag");
  EXPECT_EQ(std::get<std::int32_t>(back.Properties[2].Value), 70000);
}

TEST(FormStreamTest, EveryTruncationIsRejectedWithAClearError) {
  const TBytes stream = WriteFormStream(Fixture());
  for (std::size_t length = 0; length < stream.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(ReadFormStream(TBytes(stream.begin(), stream.begin() + length)), EReadError);
  }
}

TEST(FormStreamTest, DamageIsRejectedWithAClearError) {
  const TBytes good = WriteFormStream(Fixture());
  TBytes badSignature = good;
  badSignature[3] = '1';
  ExpectReadError(badSignature, "does not begin with TPF0");

  TBytes trailing = good;
  trailing.push_back(0);
  ExpectReadError(trailing, "bytes after the end");

  // The first property's value type becomes one no stream has.
  TBytes badType = good;
  const std::size_t firstValue = 4 + 1 + 4 + 1 + 3 + 1 + 4;  // signature, "TBox", "Box", "Left"
  ASSERT_EQ(badType[firstValue], static_cast<std::uint8_t>(TValueType::Int8));
  badType[firstValue] = 99;
  ExpectReadError(badType, "unknown value type 99");

  // A binary value that claims more bytes than there are.
  TFormObject big;
  big.ClassName = "TA";
  big.Properties.push_back({"Data", TBytes(8, 1)});
  TBytes overlong = WriteFormStream(big);
  overlong[4 + 3 + 1 + 5 + 1 + 3] = 0x7F;  // high byte of the length
  ExpectReadError(overlong, "ends too early");
}

TEST(FormStreamTest, NestingDeeperThanAnyLayoutIsRejected) {
  TFormObject root{"TA", "A", {}, {}};
  TFormObject* level = &root;
  for (int i = 0; i < 100; ++i) {
    level->Children.push_back({"TA", "A" + std::to_string(i), {}, {}});
    level = &level->Children.back();
  }
  ExpectReadError(WriteFormStream(root), "nested too deeply");
}

TEST(FormStreamTest, TheBuiltLayoutHoldsTheWindowAndItsComponentsInCreationOrder) {
  const TBytes stream = ReadFile(ZORVANTA_LAYOUT_FILE);
  ASSERT_FALSE(stream.empty());
  const TFormObject root = ReadFormStream(stream);
  EXPECT_EQ(root.ClassName, "TZorvantaWindow");
  EXPECT_EQ(root.Name, "ZorvantaWindow");
  std::vector<std::string> names;
  for (const auto& c : root.Children) names.push_back(c.Name + ":" + c.ClassName);
  EXPECT_EQ(names, (std::vector<std::string>{"ImgTop:TImage", "ImgLeft:TImage", "Img:TImage", "ImgBottom:TImage",
                                             "ImgRight:TImage", "ImgMenu:TImage", "ImgDemo1:TImage",
                                             "ImgDemo2:TImage", "PopupMenu1:TPopupMenu"}));
  std::vector<std::string> items;
  for (const auto& c : root.Children.back().Children) items.push_back(c.Name);
  EXPECT_EQ(items, (std::vector<std::string>{"Help1", "Copy1", "Clear1", "Demo11", "Demo21", "Exit1"}));
}

TEST(FormStreamTest, PicturesTravelAsBitmapRecordsOfTheirStatedSizes) {
  const TFormObject root = ReadFormStream(ReadFile(ZORVANTA_LAYOUT_FILE));
  const std::map<std::string, std::size_t> sizes = {{"ImgTop", 20890},   {"ImgLeft", 11854},  {"ImgBottom", 26830},
                                                    {"ImgRight", 11854}, {"ImgMenu", 2562},   {"ImgDemo1", 30766},
                                                    {"ImgDemo2", 30766}};
  for (const auto& child : root.Children) {
    for (const auto& p : child.Properties) {
      if (p.Name != "Picture.Data") continue;
      const auto& block = std::get<TBytes>(p.Value);
      SCOPED_TRACE(child.Name);
      EXPECT_EQ(block.size(), sizes.at(child.Name));
      EXPECT_EQ(block[0], 7);
      EXPECT_EQ(std::string(block.begin() + 1, block.begin() + 8), "TBitmap");
      const std::uint32_t length = block[8] | (block[9] << 8) | (block[10] << 16) | (std::uint32_t(block[11]) << 24);
      EXPECT_EQ(length, block.size() - 12);
      EXPECT_EQ(block[12], 'B');
      EXPECT_EQ(block[13], 'M');
    }
  }
}

// Reading into objects: an unknown class, property or handler is an error.
TEST(FormLoadingTest, UnknownNamesInALayoutAreErrors) {
  RegisterComponentClasses();
  static const TPublishedTable table("TProbe");
  struct TProbe : TForm {
    TProbe() : TForm(nullptr, table) {}
  };
  const auto load = [](const char* text) {
    TProbe probe;
    probe.ReadLayout(ParseFormText(text, [](const std::string&) { return TBytes{}; }));
  };
  const std::pair<const char*, const char*> cases[] = {
      {"object P: TProbe\n object X: TNoSuchClass\n end\nend", "Class TNoSuchClass not found"},
      {"object P: TProbe\n Wobble = 1\nend", "Property Wobble does not exist"},
      {"object P: TProbe\n OnCreate = NoSuchHandler\nend", "method NoSuchHandler not found"},
      {"object P: TOther\nend", "the layout is for TOther"},
      {"object P: TProbe\n Left = 'text'\nend", "Invalid property value for Left"},
      {"object P: TProbe\n object A: TImage\n end\n object A: TImage\n end\nend", "unique name"},
  };
  for (const auto& [text, message] : cases) ExpectFailureSaying<EReadError>([&] { load(text); }, message, text);
}
