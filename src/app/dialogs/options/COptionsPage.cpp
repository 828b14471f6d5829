/*
 * Builds the Preferences page as a group box holding a grid. The grid has three rows of a
 * read-only field plus a button for the folder and the two fonts, a spacer, the two check boxes
 * and the auto-save row. The constructor copies the given preferences into working_ and fills
 * every control from it. Browse and SelectFont write into working_ as soon as a picker returns,
 * while the check boxes and the auto-save controls are read back only by Commit. The options
 * helpers convert fonts and auto-save values between the stored form and the controls.
 */
#include "app/dialogs/options/COptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/OptionsChoice.h"

namespace {

QString DefaultFolderPicker(QWidget* parent, const QString& current) {
    // An empty result means the dialog was cancelled, and Browse then changes nothing.
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Documents Directory"), current,
                                             QFileDialog::ShowDirsOnly);
}

std::optional<QFont> DefaultFontPicker(QWidget* parent, const QFont& initial) {
    bool ok = false;
    // QFontDialog returns a font even on Cancel, so the ok flag decides between a font and
    // nullopt.
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return std::nullopt;
    return font;
}

QLineEdit* ReadOnlyEdit(const QString& accessibleName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Read-only, so these fields change only through their buttons and always match working_.
    edit->setReadOnly(true);
    edit->setAccessibleName(accessibleName);
    // About 40 average characters wide.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
    return edit;
}

// A text longer than its field shows its beginning; the tooltip holds all of it.
void ShowText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // setText leaves the cursor at the end, which would scroll a long text to its tail.
    edit->setCursorPosition(0);
    edit->setToolTip(text);
}

QPushButton* Button(const QString& text, const QString& accessibleName, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(accessibleName);
    b->setAutoDefault(false);  // Enter in the sheet means OK, not Browse or Select
    return b;
}

}  // namespace

COptionsPage::COptionsPage(const CPreferences& prefs, int dpiY, QWidget* parent)
    : QWidget(parent), working_(prefs), dpiY_(dpiY), folderPicker_(DefaultFolderPicker),
      fontPicker_(DefaultFontPicker) {
    setAccessibleName(Caption());

    auto* group = new QGroupBox(QStringLiteral("My Preferences"), this);
    auto* grid = new QGridLayout(group);

    auto addRow = [&](int row, const QString& label, QLineEdit* edit, QPushButton* b) {
        auto* l = new QLabel(label, group);
        // The buddy makes the label's mnemonic, such as Alt+D, move focus to its field.
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(b, row, 2);
    };

    documentsEdit_ = ReadOnlyEdit(QStringLiteral("Documents Directory"), group);
    browseButton_ = Button(QStringLiteral("&Browse"), QStringLiteral("Browse for the documents directory"), group);
    addRow(0, QStringLiteral("&Documents Directory:"), documentsEdit_, browseButton_);

    outlineFontEdit_ = ReadOnlyEdit(QStringLiteral("Outline Document Font"), group);
    outlineFontButton_ = Button(QStringLiteral("&Select"), QStringLiteral("Select the outline document font"), group);
    addRow(1, QStringLiteral("Outline Document Fon&t:"), outlineFontEdit_, outlineFontButton_);

    listFontEdit_ = ReadOnlyEdit(QStringLiteral("Outline Files List Font"), group);
    listFontButton_ = Button(QStringLiteral("S&elect"), QStringLiteral("Select the outline files list font"), group);
    addRow(2, QStringLiteral("Outline F&iles List Font:"), listFontEdit_, listFontButton_);

    // Row 3 stays empty and works as a half-line gap between the fields and the check boxes.
    grid->setRowMinimumHeight(3, fontMetrics().height() / 2);

    createNewBox_ = new QCheckBox(QStringLiteral("Create &new outline at application startup"), group);
    createNewBox_->setAccessibleName(QStringLiteral("Create new outline at application startup"));
    grid->addWidget(createNewBox_, 4, 0, 1, 3);

    autoCheckBox_ = new QCheckBox(QStringLiteral("Auto chec&k items"), group);
    autoCheckBox_->setAccessibleName(QStringLiteral("Auto check items"));
    grid->addWidget(autoCheckBox_, 5, 0, 1, 3);

    auto* autoSaveRow = new QHBoxLayout;
    autoSaveBox_ = new QCheckBox(QStringLiteral("&Auto save every"), group);
    autoSaveBox_->setAccessibleName(QStringLiteral("Auto save every"));
    autoSaveCombo_ = new QComboBox(group);
    autoSaveCombo_->setAccessibleName(QStringLiteral("Auto save interval in minutes"));
    // Index i holds i + 1 minutes. The stored value is mapped to and from an index by
    // AutoSaveOnOpen and AutoSaveOnOk.
    for (int minutes = 1; minutes <= options::kAutoSaveEntries; ++minutes)
        autoSaveCombo_->addItem(QString::number(minutes));
    auto* minutesLabel = new QLabel(QStringLiteral("&minutes"), group);
    minutesLabel->setBuddy(autoSaveCombo_);
    autoSaveRow->addWidget(autoSaveBox_);
    autoSaveRow->addWidget(autoSaveCombo_);
    autoSaveRow->addWidget(minutesLabel);
    autoSaveRow->addStretch(1);
    grid->addLayout(autoSaveRow, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);
    outer->addStretch(1);

    // Opening: every control shows the working copy.
    ShowText(documentsEdit_, working_.GetDataFolder());
    // dpiY_ turns the stored font heights into the point sizes shown.
    ShowText(outlineFontEdit_, options::FontText(working_.GetOutlineFont(), dpiY_));
    ShowText(listFontEdit_, options::FontText(working_.GetListFont(), dpiY_));
    // The flags are stored as integers, and any nonzero value shows as checked.
    createNewBox_->setChecked(working_.GetCreateNew() != 0);
    autoCheckBox_->setChecked(working_.GetAutoChecking() != 0);
    const options::AutoSaveState autoSave = options::AutoSaveOnOpen(working_.GetAutoSave());
    autoSaveBox_->setChecked(autoSave.on);
    autoSaveCombo_->setCurrentIndex(autoSave.position);
    autoSaveCombo_->setEnabled(autoSave.comboEnabled);

    // Connected only after the controls are filled, so the setChecked calls above do not run
    // AutoSaveToggled.
    connect(browseButton_, &QPushButton::clicked, this, &COptionsPage::Browse);
    connect(outlineFontButton_, &QPushButton::clicked, this, [this] { SelectFont(WhichFont::Outline); });
    connect(listFontButton_, &QPushButton::clicked, this, [this] { SelectFont(WhichFont::List); });
    connect(autoSaveBox_, &QCheckBox::toggled, this, &COptionsPage::AutoSaveToggled);
}

QString COptionsPage::Caption() { return QStringLiteral("Preferences"); }

QString COptionsPage::HeaderText() { return QStringLiteral("Change your preferences here"); }

void COptionsPage::Browse() {
    // The current folder is the dialog's starting place.
    const QString folder = folderPicker_(this, working_.GetDataFolder());
    if (folder.isEmpty()) return;
    working_.SetDataFolder(folder);
    ShowText(documentsEdit_, folder);
}

void COptionsPage::SelectFont(WhichFont which) {
    const platform::LogFont& current =
        which == WhichFont::Outline ? working_.GetOutlineFont() : working_.GetListFont();
    // The stored font goes to the dialog as a QFont. The confirmed one comes back as both a stored
    // font and its display text, so the field and working_ are set from the same conversion.
    const std::optional<QFont> font = fontPicker_(this, options::DialogFontFromLogFont(current, dpiY_));
    if (!font) return;
    const options::ChosenFont chosen = options::ChosenFontFromDialog(*font, dpiY_);
    if (which == WhichFont::Outline) {
        working_.SetOutlineFont(chosen.font);
        ShowText(outlineFontEdit_, chosen.text);
    } else {
        working_.SetListFont(chosen.font);
        ShowText(listFontEdit_, chosen.text);
    }
}

void COptionsPage::AutoSaveToggled(bool on) {
    // toggled has already flipped the box, so its previous state is !on. The combo's index and
    // enabled state are read as they still are.
    const options::AutoSaveState before{!on, autoSaveCombo_->currentIndex(), autoSaveCombo_->isEnabled()};
    const options::AutoSaveState after = options::AutoSaveToggled(before, on);
    autoSaveCombo_->setCurrentIndex(after.position);
    autoSaveCombo_->setEnabled(after.comboEnabled);
}

const CPreferences& COptionsPage::Commit() {
    working_.SetCreateNew(createNewBox_->isChecked() ? 1 : 0);
    working_.SetAutoChecking(autoCheckBox_->isChecked() ? 1 : 0);
    // The stored value comes from the box and the combo index together, and their mapping stays in
    // AutoSaveOnOk.
    working_.SetAutoSave(options::AutoSaveOnOk(autoSaveBox_->isChecked(), autoSaveCombo_->currentIndex()));
    // The reference stays valid as long as the page. Each call reads the controls again, so a
    // later call reflects any further edits.
    return working_;
}
