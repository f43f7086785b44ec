// A label that behaves as a link: a hand cursor, underlined and blue while the mouse is over
// it, plain and black otherwise; a click emits clicked().
#pragma once

#include <QLabel>

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, QWidget* parent);

    bool IsLit() const { return Lit; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetLit(bool lit);
    bool Lit = false;
};
