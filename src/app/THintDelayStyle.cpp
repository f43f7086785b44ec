/*
 * Changes only the tool-tip wake-up delay; every other style hint comes from the wrapped style.
 */
#include "app/THintDelayStyle.h"

int THintDelayStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return HintDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
