/*
 * Builds the sync preference dialog as a grid with one row per kRows entry: a labelled radio for
 * the next sync and an unlabelled radio under " Default". The radios belong to two button groups
 * keyed by syncpref's radio ids, so each group's checked id maps straight into a
 * syncpref::Selection. The constructor flushes the settings store and then checks what
 * syncpref::InitialSelection returns. OK passes the current selection to syncpref::ApplySelection
 * before closing; Cancel stores nothing.
 */
#include "app/dialogs/sync/CSyncPrefDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "config/CAppSettings.h"
#include "app/dialogs/sync/SyncDialogTexts.h"
#include "platform/SettingsStore.h"

using namespace syncdlgtext;

namespace {

// The rows, top to bottom: each mode's radio for the next sync and its radio in " Default".
struct Row {
    // Shown on the next-sync radio; the default radio has no text and uses it only in its
    // accessible name.
    const char* text;
    int nextId;
    int defaultId;
};
// The array order is the on-screen order, placed from grid row 1 because row 0 holds the column
// heading.
constexpr Row kRows[] = {
    {kSynchronize, syncpref::kNextSynchronize, syncpref::kDefaultSynchronize},
    {kHandheldOverwritesDesktop, syncpref::kNextHandheldOverwritesDesktop,
     syncpref::kDefaultHandheldOverwritesDesktop},
    {kDesktopOverwritesHandheld, syncpref::kNextDesktopOverwritesHandheld,
     syncpref::kDefaultDesktopOverwritesHandheld},
};

// checkedId gives -1 when no radio in the group is checked; that becomes syncpref::kNone, so a
// Selection never holds a raw -1.
int CheckedId(const QButtonGroup* group) {
    const int id = group->checkedId();
    return id < 0 ? syncpref::kNone : id;
}

}  // namespace

CSyncPrefDialog::CSyncPrefDialog(CAppSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("dialog197"));
    setWindowTitle(QString::fromUtf8(kPrefTitle));

    auto* box = new QGroupBox(QString::fromUtf8(kSyncModeGroup), this);
    auto* grid = new QGridLayout(box);
    auto* column = new QLabel(QString::fromUtf8(kDefaultColumn), box);
    column->setObjectName(QStringLiteral("defaultColumn"));
    grid->addWidget(column, 0, 1, Qt::AlignHCenter);
    // Two groups over one parent: each group, not the parent, decides which radio is
    // the one checked, so a row may differ between the columns.
    next_ = new QButtonGroup(this);
    default_ = new QButtonGroup(this);
    int row = 1;
    for (const Row& r : kRows) {
        const QString text = QString::fromUtf8(r.text);
        auto* next = new QRadioButton(text, box);
        next->setObjectName(QStringLiteral("radio%1").arg(r.nextId));
        next->setAccessibleName(QStringLiteral("Next sync: %1").arg(text));
        auto* fallback = new QRadioButton(box);
        fallback->setObjectName(QStringLiteral("radio%1").arg(r.defaultId));
        fallback->setAccessibleName(QStringLiteral("Default: %1").arg(text));
        // Registering each radio under its syncpref id lets checkedId and button() work in those
        // ids directly.
        next_->addButton(next, r.nextId);
        default_->addButton(fallback, r.defaultId);
        grid->addWidget(next, row, 0);
        grid->addWidget(fallback, row, 1, Qt::AlignHCenter);
        ++row;
    }
    grid->setColumnStretch(0, 1);
    grid->setHorizontalSpacing(24);

    // Another process (`orvelle --sync-mode`) may have changed the file since this one last
    // read it: the dialog shows, and OK keeps, what the file holds now.
    settings_.Store().Flush();
    const syncpref::Selection initial = syncpref::InitialSelection(settings_);
    // button() gives null for an id the group lacks, leaving that column with nothing checked.
    if (QAbstractButton* b = next_->button(initial.next)) b->setChecked(true);
    if (QAbstractButton* b = default_->button(initial.defaultMode)) b->setChecked(true);

    auto* reminder = new QLabel(QString::fromUtf8(kReminder), this);
    reminder->setObjectName(QStringLiteral("reminder"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("button1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("button1213"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(reminder);
    layout->addWidget(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QAbstractButton* CSyncPrefDialog::Radio(int id) const {
    // next_ is searched first, and default_ only when next_ lacks the id; an id in neither group
    // gives null.
    if (QAbstractButton* b = next_->button(id)) return b;
    return default_->button(id);
}

syncpref::Selection CSyncPrefDialog::CurrentSelection() const {
    return {CheckedId(next_), CheckedId(default_)};
}

void CSyncPrefDialog::accept() {
    // The choice is stored before QDialog::accept, so it is already in the settings when exec
    // returns Accepted.
    syncpref::ApplySelection(settings_, CurrentSelection());
    QDialog::accept();
}

bool CSyncPrefDialog::Run(CAppSettings& settings, QWidget* parent) {
    CSyncPrefDialog dlg(settings, parent);
    return dlg.exec() == QDialog::Accepted;
}
