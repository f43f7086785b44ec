// The program's message boxes. Every question and error the user sees goes through Show, so
// that tests can answer them through an answerer instead of a window.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class TMsgIcon { None, Information, Warning, Question, Error };

// Buttons, combinable; Show returns the one pressed.
enum TMsgButton : int { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };

struct TMessageRequest {
    QString Text;    // as given, line breaks included
    QString Caption; // the default caption already filled in
    TMsgIcon Icon = TMsgIcon::None;
    int Buttons = mbOK;
    int DefaultButton = mbOK;
    // A box of Choose: its buttons' captions; Buttons is then 0, DefaultButton is the index of
    // the default one and the answer is an index (-1: closed without a button).
    QStringList Choices;
};

class TMessageBox {
public:
    using Answerer = std::function<int(const TMessageRequest&)>;

    // An empty caption means the application's title. defaultButton 0: the first button.
    // "\r\n" and a lone "\r" in the text break the line.
    static int Show(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                    int buttons = mbOK, int defaultButton = 0);

    // A box with buttons of its own (captions with '&' marks), in that order. Returns the
    // index of the button pressed. Escape and the close button press the button at
    // escapeIndex; with none (-1) the box can only be answered by its buttons.
    static int Choose(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                      const QStringList& choices, int defaultIndex, int escapeIndex = -1);

    // The error box of the program: error icon, OK.
    static void Error(QWidget* owner, const QString& text, const QString& caption = QString());
    // A confirmation: caption "Warning", Yes and No, question icon; true for Yes.
    static bool Confirm(QWidget* owner, const QString& text, bool defaultNo);

    // The application's title, the caption of boxes that give none.
    static QString DefaultCaption();

    // Tests: every box is handed to the answerer instead of being shown. Empty: show again.
    static void SetAnswerer(Answerer answerer);
};
