/*
 * Checks how ParseRichText splits a string into text runs and icon runs, using a small sheet of
 * three icons. Each test parses into a vector of runs and compares it, often through Describe,
 * which flattens the runs into one readable string. A tag that cannot be resolved has to survive
 * as ordinary text.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/sprite_sheet.h"

namespace eh::ui {
namespace {

// Every byte, alpha included, gets the same value. The parser tests look only at names and
// indices, so the pixels do not matter.
render::Image Square(uint8_t shade) {
  render::Image image;
  image.width = image.height = 4;
  image.rgba.assign(4 * 4 * 4, shade);
  return image;
}

// "T:text" for plain runs, "S:index" for icons, joined with '|'.
std::string Describe(const std::vector<RichTextRun>& runs) {
  std::string out;
  for (const RichTextRun& r : runs) {
    if (!out.empty()) out += '|';
    out += r.kind == RichTextRun::Kind::Text ? "T:" + std::string(r.text) : "S:" + std::to_string(r.sprite);
  }
  return out;
}

class RichTextParse : public ::testing::Test {
 protected:
  // The order of these calls fixes the indices the cases rely on: Gold is 0, Wood 1 and Campfire
  // 2.
  RichTextParse() : sheet(std::make_shared<UiAtlas>(64, 64)) {
    sheet.AddIcon("Gold", Square(10));
    sheet.AddIcon("Wood", Square(20));
    sheet.AddIcon("Campfire", Square(30));
  }
  SpriteSheet sheet;
};

// The tag and attribute words match in any letter case, and spaces around the equals sign or
// before the closing bracket are allowed. Names may be bare or in either kind of quote.
TEST_F(RichTextParse, SplitsTextAndIconsFromBothTagForms) {
  struct Case {
    const char* text;
    const char* runs;
  };
  const Case cases[] = {
      {"+3<sprite index=1>", "T:+3|S:1"},
      {"<sprite index=0> 15", "S:0|T: 15"},
      {"<sprite index=1> 3/5", "S:1|T: 3/5"},
      {"<sprite name=Campfire> Campfire needed", "S:2|T: Campfire needed"},
      {"<sprite name=\"Campfire\">", "S:2"},
      {"<sprite name='Wood'>!", "S:1|T:!"},
      {"<SPRITE Index=1>", "S:1"},
      {"<sprite index = 2 >", "S:2"},
      {"<sprite index=0><sprite name=Wood>", "S:0|S:1"},
      {"<<sprite index=0>>", "T:<|S:0|T:>"},
      {"a<sprite index=002>b", "T:a|S:2|T:b"},  // leading zeros are still decimal
      {"", ""},
      {"plain", "T:plain"},
  };
  // One vector serves all the cases, so ParseRichText must replace what the previous call left.
  // The empty string shows this too, as it has to end with no runs.
  std::vector<RichTextRun> runs;
  for (const Case& c : cases) {
    ParseRichText(c.text, &sheet, runs);
    EXPECT_EQ(Describe(runs), c.runs) << c.text;
  }
}

// Asking for a single run also proves that the text is not broken up at the failed tag. The
// twenty-digit index is too large for 64 bits and must be refused, not wrapped round to a valid
// icon.
TEST_F(RichTextParse, UnknownAndMalformedTagsStayAsWritten) {
  const char* cases[] = {
      "<sprite name=Tower>",     // no such icon
      "<sprite name=campfire>",  // names are exact
      "<sprite index=3>",        // past the end of the sheet
      "<sprite index=-1>",
      "<sprite index=>",
      "<sprite index=x>",
      "<sprite index=1",       // never closed
      "<sprite name=\"Wood>",  // quote never closed
      "<sprite name=>",
      "<sprite>",
      "<sprite=1>",
      "<spriteindex=1>",
      "<sprites index=1>",
      "<sprite index=1 tint=1>",
      "<sprite index=99999999999999999999>",
      "<b>bold</b>",
      "a < b > c",
      "<",
      "trailing <sprite ind",
  };
  std::vector<RichTextRun> runs;
  for (const char* text : cases) {
    ParseRichText(text, &sheet, runs);
    ASSERT_EQ(runs.size(), 1u) << text;
    EXPECT_EQ(runs[0].kind, RichTextRun::Kind::Text) << text;
    EXPECT_EQ(runs[0].text, text) << "drawn exactly as written";
  }
}

// The failed tag and the space after it form one text run, which ends only where the good tag
// begins.
TEST_F(RichTextParse, BadTagNextToGoodOnesKeepsItsPlaceInTheText) {
  std::vector<RichTextRun> runs;
  ParseRichText("<sprite name=Tower> <sprite index=0>5", &sheet, runs);
  EXPECT_EQ(Describe(runs), "T:<sprite name=Tower> |S:0|T:5");
}

TEST_F(RichTextParse, WithoutASheetEveryTagIsText) {
  std::vector<RichTextRun> runs;
  ParseRichText("+3<sprite index=1>", nullptr, runs);
  EXPECT_EQ(Describe(runs), "T:+3<sprite index=1>");
}

// The same string changes meaning once its icon exists, so runs kept from an earlier parse go
// stale. The rising version lets a holder of such runs notice. AddIcon returns the new icon's
// index, 3 after the three from the fixture.
TEST_F(RichTextParse, IconsAddedLaterResolve) {
  std::vector<RichTextRun> runs;
  ParseRichText("<sprite name=Tower>", &sheet, runs);
  EXPECT_EQ(runs[0].kind, RichTextRun::Kind::Text);
  const uint64_t before = sheet.version();
  EXPECT_EQ(sheet.AddIcon("Tower", Square(40)), 3);
  EXPECT_GT(sheet.version(), before);
  ParseRichText("<sprite name=Tower>", &sheet, runs);
  EXPECT_EQ(Describe(runs), "S:3");
}

}  // namespace
}  // namespace eh::ui
