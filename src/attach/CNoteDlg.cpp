/*
 * Shows and edits one item's note, then reports whether it changed and its text with CR LF breaks.
 * The constructor fills the field through WithCrLf and marks the document unmodified. accept turns
 * the modified flag into changed_ and converts the field's text back. OnDelete asks through the
 * prompter and, on Yes, empties the text and closes as accepted, after which callers read
 * IsChanged and Text.
 */
#include "attach/CNoteDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "attach/AttachTexts.h"
#include "platform/Prompter.h"

namespace {

// CR LF is replaced first so the pair becomes one blank, not two.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

CNoteDlg::CNoteDlg(const QString& itemText, const QString& note, platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("NotesDialog"));
    setWindowTitle(Caption(itemText));
    setAccessibleName(attachtexts::kNotesDialog);

    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("1014"));
    edit_->setAccessibleName(QStringLiteral("Note"));
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Enter is a line break here; Tab leaves the field so the buttons stay in reach.
    edit_->setTabChangesFocus(true);
    edit_->setPlainText(WithCrLf(note));
    // Cleared after loading so the note placed here does not count as an edit; only typing sets
    // the flag again.
    edit_->document()->setModified(false);

    auto* ok = new QPushButton(attachtexts::kOk, this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    auto* cancel = new QPushButton(attachtexts::kCancel, this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    delete_ = new QPushButton(attachtexts::kDelete, this);
    delete_->setObjectName(QStringLiteral("3"));
    delete_->setAccessibleName(QStringLiteral("Delete"));
    // The field takes Enter as a line break before the dialog sees it; on a button Enter
    // presses that button.
    setTabOrder(edit_, delete_);
    setTabOrder(delete_, ok);
    setTabOrder(ok, cancel);
    connect(ok, &QPushButton::clicked, this, &CNoteDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNoteDlg::reject);
    connect(delete_, &QPushButton::clicked, this, &CNoteDlg::OnDelete);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_, 1);
    layout->addLayout(buttons);
    resize(420, 300);
    edit_->setFocus();
}

QString CNoteDlg::Caption(const QString& itemText) {
    // Example: item text "a\r\nb" gives the note-for text followed by a blank and "a b" in quotes.
    return attachtexts::kNoteFor + QStringLiteral(" \"") + OneLine(itemText) + QLatin1Char('"');
}

QString CNoteDlg::WithCrLf(const QString& note) {
    QString out;
    // Leaves room for about one added CR per eight characters; out still grows past that if
    // needed.
    out.reserve(note.size() + note.size() / 8);
    for (qsizetype i = 0; i < note.size(); ++i) {
        const QChar c = note.at(i);
        // A CR is added only before a LF that has no CR in front of it: "a\nb\r\nc" becomes
        // "a\r\nb\r\nc", and a lone CR passes unchanged.
        if (c == QLatin1Char('\n') && (i == 0 || note.at(i - 1) != QLatin1Char('\r'))) out += QLatin1Char('\r');
        out += c;
    }
    return out;
}

void CNoteDlg::accept() {
    // changed_ is only set here, never cleared, and text_ is filled even when nothing changed.
    if (edit_->document()->isModified()) changed_ = true;
    // The field keeps a line break as one character; the note carries CR LF, as the
    // notes typed here always have.
    text_ = WithCrLf(edit_->toPlainText());
    QDialog::accept();
}

void CNoteDlg::OnDelete() {
    // Any answer but Yes returns with the dialog still open and nothing changed.
    if (prompter_.Ask(attachtexts::kDeleteNoteQuestion, platform::PromptButtons::YesNo,
                      platform::PromptIcon::Question) != platform::PromptAnswer::Yes)
        return;
    changed_ = true;
    edit_->clear();
    text_.clear();
    QDialog::accept();
}
