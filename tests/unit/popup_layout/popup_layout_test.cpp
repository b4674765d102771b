/*
 * Checks the popup's layout in twips. popupLayoutFor builds a whole layout for a window size, and
 * applyPopupLayout moves an existing layout to a new size. The expected values show the rules.
 * Elements on the right follow the width by a fixed offset: Exit is width - 360. Browser, Search
 * and Title take the window size less a fixed amount: the Browser is width - 200 by height - 840.
 * The browser frame lines are read back from the Browser's rectangle. designPopupLayout gives the
 * designed layout, which the window's initial size must reproduce.
 */
#include "main/popup/layout/popup_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qv {
namespace {

// Each value traces to the width and height. Exit 4640 = 5000 - 360, Voice 2980 = 5000 - 2020,
// Search width 2870 = 5000 - 2130, Browser 4800 x 2160 = (5000 - 200) x (3000 - 840), and Title
// width 4960 = 5000 - 40. TopBorder ends at the full width.
TEST(PopupLayout, WidenedTo5000TwipsPlacesEveryElement) {
    const PopupLayout g = popupLayoutFor(5000, 3000);
    EXPECT_EQ(g[PopupElement::Exit], (TwipsRect{4640, 60, 240, 240}));
    EXPECT_EQ(g[PopupElement::Minimize], (TwipsRect{4340, 60, 240, 240}));
    EXPECT_EQ(g[PopupElement::Search], (TwipsRect{80, 380, 2870, 300}));
    EXPECT_EQ(g[PopupElement::Voice], (TwipsRect{2980, 385, 345, 285}));
    EXPECT_EQ(g[PopupElement::Browser], (TwipsRect{110, 750, 4800, 2160}));
    EXPECT_EQ(g[PopupElement::Title], (TwipsRect{0, 0, 4960, 735}));
    EXPECT_EQ(g[PopupElement::ProductName], (TwipsRect{120, 110, 1035, 195}));
    EXPECT_EQ(g[PopupLine::TopBorder], (TwipsLine{0, 0, 5000, 0}));
}

TEST(PopupLayout, BorderLinesFollowTheWindowAndTheBrowser) {
    const PopupLayout g = popupLayoutFor(5000, 3000);
    // Browser spans 110..4910 across and 750..2910 down.
    EXPECT_EQ(g[PopupLine::BrowserTop], (TwipsLine{70, 730, 4910, 730}));
    // BrowserLeft starts at 735, not 730: the layout never moves this end, as the next test shows.
    EXPECT_EQ(g[PopupLine::BrowserLeft], (TwipsLine{70, 735, 70, 2910}));
    EXPECT_EQ(g[PopupLine::BrowserRight], (TwipsLine{4910, 730, 4910, 2910}));
    EXPECT_EQ(g[PopupLine::BrowserBottom], (TwipsLine{70, 2910, 4910, 2910}));
    // The outer lines sit a fixed distance inside the window. For a 5000 x 3000 window,
    // RightBorder x 4980 = 5000 - 20, its end 2995 = 3000 - 5, and BottomBorder y 2990 = 3000 -
    // 10.
    EXPECT_EQ(g[PopupLine::RightBorder], (TwipsLine{4980, 0, 4980, 2995}));
    EXPECT_EQ(g[PopupLine::BottomBorder], (TwipsLine{4995, 2990, 0, 2990}));
    EXPECT_EQ(g[PopupLine::LeftBorder], (TwipsLine{0, 0, 0, 2995}));
    // The inner border runs a little further inside the window: TopBorder2 ends at 5000 - 25, and
    // RightBorder2 lies at 5000 - 35 down to 3000 - 25.
    EXPECT_EQ(g[PopupLine::TopBorder2], (TwipsLine{10, 8, 4975, 8}));
    EXPECT_EQ(g[PopupLine::RightBorder2], (TwipsLine{4965, 20, 4965, 2975}));
    EXPECT_EQ(g[PopupLine::BottomBorder2], (TwipsLine{4965, 2975, 8, 2975}));
    EXPECT_EQ(g[PopupLine::LeftBorder2], (TwipsLine{10, 15, 10, 2975}));
}

TEST(PopupLayout, InitialSizeKeepsTheDesignedElements) {
    const PopupLayout design = designPopupLayout();
    const PopupLayout g = popupLayoutFor(kPopupInitialWidth, kPopupInitialHeight);
    // Only the elements are compared. The lines get their ends from the layout, so they may differ
    // from the design.
    EXPECT_EQ(g.elements, design.elements);
    // The design end points of the outer lines differ from what the layout
    // computes; the layout wins.
    EXPECT_EQ(design[PopupLine::TopBorder].x2, 3940);
    // TopBorder.x2 is the width (5000 in the first test), so the initial width is 3975.
    // BrowserBottom then gives 110 + (3975 - 200) = 3885 and 750 + (2880 - 840) = 2790.
    EXPECT_EQ(g[PopupLine::TopBorder].x2, 3975);
    EXPECT_EQ(g[PopupLine::BrowserBottom], (TwipsLine{70, 2790, 3885, 2790}));
}

TEST(PopupLayout, LinesNotMovedByTheLayoutKeepTheirDesignEnds) {
    const PopupLayout design = designPopupLayout();
    // A size unlike any other test shows that these ends are fixed constants and not derived from
    // the size.
    const PopupLayout g = popupLayoutFor(7000, 5000);
    EXPECT_EQ(g[PopupLine::TopBorder].x1, design[PopupLine::TopBorder].x1);
    EXPECT_EQ(g[PopupLine::RightBorder].y1, 0);
    EXPECT_EQ(g[PopupLine::BottomBorder].x2, 0);
    EXPECT_EQ(g[PopupLine::BottomBorder2].x2, 8);
    EXPECT_EQ(g[PopupLine::LeftBorder2].y1, 15);
    EXPECT_EQ(g[PopupLine::BrowserLeft].y1, 735);
    EXPECT_EQ(g[PopupLine::BrowserTop].x1, 70);
}

// A tiny window (as when minimised) asks for negative sizes: those steps are
// skipped, the positions still move, and the browser frame reads back the
// browser's unchanged size.
TEST(PopupLayout, RefusedNegativeSizesAreSkippedAndTheRestRuns) {
    const PopupLayout before = popupLayoutFor(5000, 3000);
    // The window is 150 x 600. Every size that would come out negative keeps its old value from
    // before, while positions and lines are still recomputed.
    const PopupLayout g = applyPopupLayout(before, 150, 600);
    EXPECT_EQ(g[PopupElement::Browser].height, before[PopupElement::Browser].height);  // 600 - 840 < 0
    EXPECT_EQ(g[PopupElement::Browser].width, before[PopupElement::Browser].width);    // 150 - 200 < 0
    EXPECT_EQ(g[PopupElement::Search].width, 2870);                                    // 150 - 2130 < 0
    // 150 - 40 = 110 is not negative, so the Title's width is applied.
    EXPECT_EQ(g[PopupElement::Title].width, 110);
    EXPECT_EQ(g[PopupElement::Exit].left, 150 - 360);
    EXPECT_EQ(g[PopupElement::Voice].left, 150 - 2020);
    // The browser frame comes from the Browser's unchanged 4800 x 2160 rectangle, not from the new
    // window.
    EXPECT_EQ(g[PopupLine::BrowserBottom], (TwipsLine{70, 2910, 4910, 2910}));
    // 130 = 150 - 20 and 595 = 600 - 5: the outer lines follow the new size even when the Browser
    // cannot.
    EXPECT_EQ(g[PopupLine::RightBorder], (TwipsLine{130, 0, 130, 595}));
}

TEST(PopupLayout, ZeroSizeIsAccepted) {
    // 200 - 200 and 840 - 840 give exactly 0. Zero is allowed; only values below zero are refused.
    const PopupLayout g = popupLayoutFor(200, 840);
    EXPECT_EQ(g[PopupElement::Browser].width, 0);
    EXPECT_EQ(g[PopupElement::Browser].height, 0);
}

TEST(PopupLayout, NamesAndStylesMatchTheForm) {
    std::set<std::string> names;
    // Every line's name goes into a set, so a repeated name would make the set smaller than
    // kPopupLineCount.
    for (std::size_t i = 0; i < kPopupLineCount; ++i) names.insert(popupLineStyle(static_cast<PopupLine>(i)).name);
    EXPECT_EQ(names.size(), kPopupLineCount);
    EXPECT_STREQ(popupLineStyle(PopupLine::RightBorder).name, "lineRightBorder");
    EXPECT_EQ(popupLineStyle(PopupLine::RightBorder).rgb, 0x000000u);
    EXPECT_EQ(popupLineStyle(PopupLine::RightBorder2).rgb, 0xA9A387u);
    EXPECT_EQ(popupLineStyle(PopupLine::BottomBorder2).rgb, 0xA19A7Cu);
    EXPECT_EQ(popupLineStyle(PopupLine::TopBorder2).rgb, 0xFDFCFBu);
    for (std::size_t i = 0; i < kPopupLineCount; ++i) {
        const auto line = static_cast<PopupLine>(i);
        // BrowserRight is the only line whose style is hidden.
        EXPECT_EQ(popupLineStyle(line).shown, line != PopupLine::BrowserRight) << popupLineStyle(line).name;
    }
    EXPECT_STREQ(popupElementName(PopupElement::Exit), "ImgExit");
    EXPECT_STREQ(popupElementName(PopupElement::Voice), "imgVoice");
    EXPECT_STREQ(popupElementName(PopupElement::Browser), "Browser");
}

}  // namespace
}  // namespace qv
