// The gutter at the left of the text editor: the numbers of the visible lines, right
// aligned, as wide as the number of digits the editor asks for.
#pragma once

#include <QWidget>

class TTextEditor;

class TLineNumberGutter : public QWidget {
    Q_OBJECT
public:
    explicit TLineNumberGutter(TTextEditor* editor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TTextEditor* Editor;
};
