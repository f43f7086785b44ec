// Errors that escape a command are shown in an error box instead of ending the program.
#include "app/TApplication.h"
#include "app/TMessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(ApplicationErrors, AnEscapingErrorIsShownAndDeliveryGoesOn)
{
    std::vector<TMessageRequest> boxes;
    // Every box shown by Guarded is recorded and answered with mbOK.
    TMessageBox::SetAnswerer([&](const TMessageRequest& r) { boxes.push_back(r); return int(mbOK); });
    // When the callable returns normally, its result is passed through and no box is shown.
    EXPECT_TRUE(TApplication::Guarded([] { return true; }));
    EXPECT_TRUE(boxes.empty());
    // The text of the std::exception becomes the box text, as boxes[0].Text checks.
    EXPECT_FALSE(TApplication::Guarded([]() -> bool { throw std::runtime_error("Cannot open file \"/w/a.c\"."); }));
    // An exception that is not a std::exception is still caught and shown; only its icon is
    // checked.
    EXPECT_FALSE(TApplication::Guarded([]() -> bool { throw 42; }));
    // Cleared before the ASSERT, so a failure cannot leave the answerer in place.
    TMessageBox::SetAnswerer(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, "Cannot open file \"/w/a.c\".");
    EXPECT_EQ(boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(boxes[0].Buttons, mbOK);
    EXPECT_EQ(boxes[1].Icon, TMsgIcon::Error);
}

} // namespace

#include "app/THintDelayStyle.h"

namespace {

TEST(ApplicationStyle, HintsAppearAfter100Ms)
{
    THintDelayStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
    // Other hints are the base style's.
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_FallAsleepDelay),
              QApplication::style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay));
}

} // namespace
