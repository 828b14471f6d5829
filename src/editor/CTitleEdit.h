#pragma once
// The editor of a document's title over the title band of an outline view: at most 75
// characters; each character typed applies the text at once (through the callback);
// Enter ends editing. The view ends it too on a click outside the band, a scroll or a
// resize.

#include <functional>

#include <QLineEdit>

class CTitleEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 75;
    static constexpr int kId = 1010;

    // apply: called with the text after every change; finished: Enter was pressed.
    CTitleEdit(const QString& title, QWidget* parent);

signals:
    void applyText(const QString& text);
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
