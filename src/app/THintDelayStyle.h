// The application style with a short hint delay: tool tips appear 100 ms after the mouse
// comes to rest on a control.
#pragma once

#include <QProxyStyle>

class THintDelayStyle : public QProxyStyle {
public:
    static constexpr int HintDelayMs = 100;

    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
