// The layout's way from text to binary form stream to objects, and what a
// damaged stream does.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "FormText.h"
#include "components/Controls.h"
#include "components/Forms.h"
#include "components/FormStream.h"
#include "components/SysUtils.h"
#include "support/RealLayout.h"

namespace {

// One property for each kind of value: numbers that need 8, 16 and 32 bits, a doubled quote, an
// identifier, both booleans, a set and hex digits of either case. Tests below reach properties by
// index and one damages a byte at a fixed place, so a change of order, or to the names at the top,
// has to be followed there.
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
  // The second argument supplies files that a text refers to. The fixture refers to none, so a
  // request for one throws and fails the test.
  return ParseFormText(kFixture, [](const std::string&) -> TBytes { throw std::runtime_error("no files"); });
}

// Runs f, which must throw an E whose message contains fragment.
template <class E, class F>
void ExpectFailureSaying(F&& f, const std::string& fragment, const std::string& input) {
  // An exception of another type is not caught here; it leaves the test body, and GoogleTest
  // reports it as a failure. So the type of the error is checked as well as its wording.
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
  // The doubled quote in the text stands for a single one in the value.
  EXPECT_EQ(std::get<std::string>(root.Properties[3].Value), "It's a box");
  EXPECT_EQ(std::get<TIdent>(root.Properties[4].Value).Name, "clSilver");
  EXPECT_EQ(std::get<bool>(root.Properties[5].Value), false);
  EXPECT_EQ(std::get<TSetValue>(root.Properties[7].Value).Members, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(std::get<TBytes>(root.Properties[8].Value), (TBytes{0x00, 0xFF, 0x7F}));
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(root.Children[1].Name, "Second");
}

// A text and what its error says.
struct TFaultCase {
  // Shared by the parser's faults and the loading faults further down; the name becomes the test's
  // name, so it holds letters, digits and underscores.
  const char* name;
  const char* text;
  const char* message;
};

void PrintTo(const TFaultCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<TFaultCase>& info) { return info.param.name; }

class FormTextFaultTest : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(FormTextFaultTest, ReportsTheLineOfAFault) {
  // Files come back empty here instead of throwing, so an error has to come from the text itself.
  const auto none = [](const std::string&) -> TBytes { return {}; };
  ExpectFailureSaying<std::runtime_error>([&] { ParseFormText(GetParam().text, none); }, GetParam().message,
                                          GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FormTextFaultTest,
    ::testing::Values(TFaultCase{"unterminated_string", "object A: TA\n  Caption = 'open\nend\n",
                                 "line 2: unterminated string"},
                      TFaultCase{"no_end", "object A: TA\n  Left = 1\n", "line 3"},
                      TFaultCase{"odd_number_of_hex_digits", "object A: TA\n  Data = {0F1}\nend\n", "odd number"},
                      TFaultCase{"text_after_the_last_end", "object A: TA\nend\nend\n", "text after the last 'end'"},
                      TFaultCase{"no_object", "thing A: TA\nend\n", "'object' expected"}),
    CaseName);

TEST(FormStreamTest, ABinaryStreamReadsBackIntoTheSameTree) {
  const TFormObject root = Fixture();
  const TBytes stream = WriteFormStream(root);
  ASSERT_GE(stream.size(), 4u);
  EXPECT_EQ(std::string(stream.begin(), stream.begin() + 4), "TPF0");
  const TFormObject back = ReadFormStream(stream);
  // The trees are compared by writing the second one again: equal bytes mean that no name, value
  // or child was lost. The checks after it look at single values, since a mistake made alike in
  // reading and writing could leave the bytes equal.
  EXPECT_EQ(WriteFormStream(back), stream);
  EXPECT_EQ(back.Children[0].Properties[0].Name, "Tag");
  EXPECT_EQ(std::get<std::int32_t>(back.Properties[2].Value), 70000);
}

TEST(FormStreamTest, EveryTruncationIsRejectedWithAClearError) {
  const TBytes stream = WriteFormStream(Fixture());
  // Takes each proper prefix, from the empty stream to one byte short of the whole, so the cut
  // falls inside names, lengths, values and end marks alike. The trace names the failing length.
  for (std::size_t length = 0; length < stream.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(ReadFormStream(TBytes(stream.begin(), stream.begin() + length)), EReadError);
  }
}

// A damaged stream and what its error says.
struct TStreamDamageCase {
  const char* name;
  std::function<TBytes()> stream;
  const char* message;
};

void PrintTo(const TStreamDamageCase& c, std::ostream* out) { *out << c.name; }

// Writes a fresh stream for each call, so damage does not add up between cases.
TBytes FixtureStreamWith(const std::function<void(TBytes&)>& damage) {
  TBytes stream = WriteFormStream(Fixture());
  damage(stream);
  return stream;
}

// A binary value that claims more bytes than there are.
TBytes OverlongBinaryValue() {
  TFormObject big;
  big.ClassName = "TA";
  big.Properties.push_back({"Data", TBytes(8, 1)});
  TBytes stream = WriteFormStream(big);
  // Skips the signature (4), "TA" with its length byte (3), the length byte of the empty name (1),
  // "Data" with its length (5) and the type byte (1). The length begins at 14 and its high byte is
  // 17, so 8 becomes 0x7F000008, about 2 GB claimed with 8 bytes present.
  stream[4 + 3 + 1 + 5 + 1 + 3] = 0x7F;  // high byte of the length
  return stream;
}

const TStreamDamageCase kStreamDamageCases[] = {
    {"bad_signature", [] { return FixtureStreamWith([](TBytes& s) { s[3] = '1'; }); }, "does not begin with TPF0"},
    {"trailing_byte", [] { return FixtureStreamWith([](TBytes& s) { s.push_back(0); }); }, "bytes after the end"},
    // The first property's value type becomes one no stream has.
    {"unknown_value_type",
     [] {
       return FixtureStreamWith([](TBytes& s) {
         // Each name has a length byte before it: 4 + 5 + 4 + 5 = 18 is the type byte of Left.
         const std::size_t firstValue = 4 + 1 + 4 + 1 + 3 + 1 + 4;  // signature, "TBox", "Box", "Left"
         // Guards the sum above: if the fixture's beginning changes, this fails instead of the
         // damage landing on some other byte.
         EXPECT_EQ(s[firstValue], static_cast<std::uint8_t>(TValueType::Int8)) << "the fixture's first value";
         s[firstValue] = 99;
       });
     },
     "unknown value type 99"},
    {"binary_value_longer_than_the_stream", OverlongBinaryValue, "ends too early"},
};

class DamagedStreamTest : public ::testing::TestWithParam<TStreamDamageCase> {};

TEST_P(DamagedStreamTest, IsRejectedWithAClearError) { ExpectReadError(GetParam().stream(), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStreamTest, ::testing::ValuesIn(kStreamDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormStreamTest, NestingDeeperThanAnyLayoutIsRejected) {
  TFormObject root{"TA", "A", {}, {}};
  // level points into its parent's Children. That stays valid because each of these vectors gets a
  // single element and is not touched again.
  TFormObject* level = &root;
  // 100 levels below the root. The writer takes such a tree, so the limit tested is the reader's.
  for (int i = 0; i < 100; ++i) {
    level->Children.push_back({"TA", "A" + std::to_string(i), {}, {}});
    level = &level->Children.back();
  }
  ExpectReadError(WriteFormStream(root), "nested too deeply");
}

TEST(FormStreamTest, TheBuiltLayoutHoldsTheWindowAndItsComponentsInCreationOrder) {
  const TFormObject root = RealLayout();
  EXPECT_EQ(root.ClassName, "TZorvantaWindow");
  EXPECT_EQ(root.Name, "ZorvantaWindow");
  std::vector<std::string> names;
  // Name and class are joined so that one comparison covers both, and the order too.
  for (const auto& c : root.Children) names.push_back(c.Name + ":" + c.ClassName);
  EXPECT_EQ(names, (std::vector<std::string>{"ImgTop:TImage", "ImgLeft:TImage", "Img:TImage", "ImgBottom:TImage",
                                             "ImgRight:TImage", "ImgMenu:TImage", "ImgDemo1:TImage",
                                             "ImgDemo2:TImage", "PopupMenu1:TPopupMenu"}));
  std::vector<std::string> items;
  // The menu is the last child, so back() reaches its lines, which are components nested one level
  // below it.
  for (const auto& c : root.Children.back().Children) items.push_back(c.Name);
  EXPECT_EQ(items, (std::vector<std::string>{"Help1", "Copy1", "Clear1", "Demo11", "Demo21", "Exit1"}));
}

// Each picture travels as a bitmap record of its stated size.
struct TPictureCase {
  const char* component;
  // Counts the whole block, with the 12 bytes before the file: ImgMenu's 2562 are 12 and a BMP of
  // 2550.
  std::size_t blockSize;
};

void PrintTo(const TPictureCase& c, std::ostream* out) { *out << c.component; }

class LayoutPictureTest : public ::testing::TestWithParam<TPictureCase> {};

TEST_P(LayoutPictureTest, TravelsAsABitmapRecordOfItsStatedSize) {
  // Kept in a variable of its own because block is a reference to bytes inside this tree.
  TFormObject root = RealLayout();
  const TBytes& block = PictureBlock(Child(root, GetParam().component));
  ASSERT_EQ(block.size(), GetParam().blockSize);
  EXPECT_EQ(block[0], 7);
  EXPECT_EQ(std::string(block.begin() + 1, block.begin() + 8), "TBitmap");
  // The bytes are promoted to int, where shifting one of 128 or more by 24 would not fit, hence
  // the unsigned cast for the last.
  const std::uint32_t length = block[8] | (block[9] << 8) | (block[10] << 16) | (std::uint32_t(block[11]) << 24);
  // The length leaves out what stands before the file: 1 for the name's length, 7 for "TBitmap"
  // and 4 for the length itself.
  EXPECT_EQ(length, block.size() - 12);
  EXPECT_EQ(block[12], 'B');
  EXPECT_EQ(block[13], 'M');
}

INSTANTIATE_TEST_SUITE_P(Pictures, LayoutPictureTest,
                         ::testing::Values(TPictureCase{"ImgTop", 20890}, TPictureCase{"ImgLeft", 11854},
                                           TPictureCase{"ImgBottom", 26830}, TPictureCase{"ImgRight", 11854},
                                           TPictureCase{"ImgMenu", 2562}, TPictureCase{"ImgDemo1", 30766},
                                           TPictureCase{"ImgDemo2", 30766}),
                         [](const auto& info) { return std::string(info.param.component); });

// Of the window's components only these hold pictures.
TEST(FormStreamTest, OnlyTheImagesOfTheFrameTheMenuButtonAndTheTutorialsHoldPictures) {
  std::vector<std::string> withPictures;
  for (const auto& child : RealLayout().Children)
    for (const auto& p : child.Properties)
      if (p.Name == "Picture.Data") withPictures.push_back(child.Name);
  EXPECT_EQ(withPictures, (std::vector<std::string>{"ImgTop", "ImgLeft", "ImgBottom", "ImgRight", "ImgMenu",
                                                    "ImgDemo1", "ImgDemo2"}));
}

// Reading into objects: an unknown class, property or handler is an error.
void LoadProbe(const std::string& text) {
  // Makes component classes such as TImage known by name, so that in the cases below a class is
  // missing because it does not exist and not because nothing was registered.
  RegisterComponentClasses();
  // The table's name is what the layout's class is compared with, so "object P: TOther" is
  // refused. No handler is added to it, so NoSuchHandler cannot be found.
  static const TPublishedTable table("TProbe");
  struct TProbe : TForm {
    TProbe() : TForm(nullptr, table) {}
  };
  TProbe probe;
  // The text is parsed first and then applied to the form; the faults below are well-formed text
  // that fails in the second step.
  probe.ReadLayout(ParseFormText(text, [](const std::string&) { return TBytes{}; }));
}

class FormLoadingTest : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(FormLoadingTest, UnknownNamesInALayoutAreErrors) {
  // Expects EReadError, the same type that a damaged binary stream gives.
  ExpectFailureSaying<EReadError>([&] { LoadProbe(GetParam().text); }, GetParam().message, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FormLoadingTest,
    ::testing::Values(
        TFaultCase{"unknown_class", "object P: TProbe\n object X: TNoSuchClass\n end\nend",
                   "Class TNoSuchClass not found"},
        TFaultCase{"unknown_property", "object P: TProbe\n Wobble = 1\nend", "Property Wobble does not exist"},
        TFaultCase{"unknown_handler", "object P: TProbe\n OnCreate = NoSuchHandler\nend",
                   "method NoSuchHandler not found"},
        TFaultCase{"another_forms_layout", "object P: TOther\nend", "the layout is for TOther"},
        TFaultCase{"a_value_of_the_wrong_type", "object P: TProbe\n Left = 'text'\nend",
                   "Invalid property value for Left"},
        TFaultCase{"two_components_of_one_name", "object P: TProbe\n object A: TImage\n end\n object A: TImage\n end\nend",
                   "unique name"}),
    CaseName);
