// The picture dialog over a data folder of its own: what OK stores (size, format, name),
// what it deletes, what Cancel and "Delete" leave, the failures it says, and the box it
// paints.

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>

#include "AttachTestSupport.h"
#include "attach/AttachTexts.h"
#include "attach/CImageDlg.h"
#include "attach/PictureFiles.h"

using namespace attachtest;
using platform::PromptAnswer;

namespace {

// Each test gets a fresh home, so Images starts absent and FilesIn sees only what the test and the
// dialog put there.
class ImageDialog : public ::testing::Test {
protected:
    Home home;
    platform::ScriptedPrompter prompts;  // the dialogs' questions and messages

    // An item picture already stored in Images.
    QString StoreItemPicture(const QString& name) {
        // A 40 x 30 PNG written straight into Images, as if stored on an earlier visit.
        return MakePicture(home.images, name, QSize(40, 30), "png");
    }
};

struct StoreCase {
    const char* name;
    const char* file;
    // Format the source file is written in before it is chosen.
    const char* format;
    QSize size;
    // Size the stored PNG must read back with.
    QSize stored;
};

class StoredPictures : public ImageDialog, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoredPictures, OkStoresAPngThumbnailUnderTheChosenName) {
    const StoreCase& c = GetParam();
    // Skipped rather than failed when no TIFF writer is available to make the source file.
    if (QByteArray(c.format) == "tiff" && !QImageWriter::supportedImageFormats().contains("tiff"))
        GTEST_SKIP() << "no TIFF image plugin (qt6-image-formats-plugins) is installed";
    const QString path = MakePicture(home.pictures, c.file, c.size, c.format);
    ASSERT_FALSE(path.isEmpty());
    // Opened for an item with no picture yet, so there is nothing to replace.
    CImageDlg dlg("Holiday", home.images, QString(), prompts);
    ASSERT_TRUE(dlg.ChooseFile(path));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_EQ(dlg.CurrentName(), QString(c.file));
    // Images holds exactly the stored file and no leftovers.
    EXPECT_EQ(FilesIn(home.images), QStringList{c.file});
    const Stored stored = ReadStored(home.images + "/" + c.file);
    // Read by content: the stored file is PNG even when its name ends in .jpg, .bmp, .gif or .tif.
    EXPECT_EQ(stored.format, "png");
    EXPECT_EQ(stored.size, c.stored);
    // A successful store asks and says nothing.
    EXPECT_TRUE(prompts.Asked().empty());
}

// In these cases a picture is scaled only when both sides are over 250: 3000 x 2000 becomes 250 x
// (2000 * 250 / 3000 = 166.67, cut to 166); 400 x 1000 becomes 100 x 250; 251 x 251 becomes 250 x
// 250; 300 x 200 and 1000 x 100 have a side under 250 and keep their size.
INSTANTIATE_TEST_SUITE_P(
    Attach, StoredPictures,
    ::testing::Values(
        StoreCase{"LargePhotoScaledToTheLargerSide", "photo.jpg", "jpeg", {3000, 2000}, {250, 166}},
        StoreCase{"TallPhotoScaledToItsHeight", "tall.png", "png", {400, 1000}, {100, 250}},
        StoreCase{"SquareOneLargerThanTheLimit", "square.bmp", "bmp", {251, 251}, {250, 250}},
        StoreCase{"SmallKeepsItsSize", "small.png", "png", {300, 200}, {300, 200}},
        StoreCase{"WideButLowIsNotScaled", "strip.bmp", "bmp", {1000, 100}, {1000, 100}},
        StoreCase{"Gif", "dot.gif", "gif", {1, 1}, {1, 1}},
        StoreCase{"Tiff", "scan.tif", "tiff", {600, 300}, {250, 125}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stem "beach photo from the summer holiday" is cut to its first 27 characters, "beach photo
// from the summer"; on the second pass that name is taken, so the stem is cut to 25 characters and
// "-1" added, again 27, with the extension left whole.
TEST_F(ImageDialog, ALongNameIsCutTo27CharactersAndNumberedWhenTaken) {
    const QString path = MakePicture(home.pictures, "beach photo from the summer holiday.jpg", {320, 240}, "jpeg");
    // The same source file is stored twice, once per pass, each time by a new dialog.
    for (const char* expected : {"beach photo from the summer.jpg", "beach photo from the summ-1.jpg"}) {
        CImageDlg dlg("Beach", home.images, QString(), prompts);
        ASSERT_TRUE(dlg.ChooseFile(path));
        dlg.accept();
        EXPECT_EQ(dlg.CurrentName(), QString(expected));
        EXPECT_TRUE(QFile::exists(home.images + "/" + expected));
    }
}

TEST_F(ImageDialog, TwoChoicesInOneVisitStoreTheSecondAndDeleteTheItemsFormerFile) {
    StoreItemPicture("old.png");
    StoreItemPicture("first.png");  // another item's picture that happens to share the name
    const QString first = MakePicture(home.pictures, "first.png", {50, 50}, "png");
    const QString second = MakePicture(home.pictures, "second.jpg", {60, 40}, "jpeg");
    CImageDlg dlg("Item", home.images, "old.png", prompts);
    ASSERT_TRUE(dlg.ChooseFile(first));
    // Two choices in one visit; only the second is stored on OK.
    ASSERT_TRUE(dlg.ChooseFile(second));
    // The name to be replaced stays the item's own file, not the first choice.
    EXPECT_EQ(dlg.ReplacedName(), QStringLiteral("old.png"));
    dlg.accept();
    EXPECT_EQ(dlg.CurrentName(), QStringLiteral("second.jpg"));
    // old.png is deleted on OK; first.png, belonging to another item, is left, and the first
    // choice is never written.
    EXPECT_EQ(FilesIn(home.images), (QStringList{"first.png", "second.jpg"}));
    EXPECT_EQ(ReadStored(home.images + "/second.jpg").size, QSize(60, 40));
}

TEST_F(ImageDialog, CancelAfterANewChoiceLeavesTheFolderAsItWas) {
    const QString old = StoreItemPicture("old.png");
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes before the dialog, to show that Cancel rewrote nothing.
    const QByteArray before = f.readAll();
    f.close();
    CImageDlg dlg("Item", home.images, "old.png", prompts);
    ASSERT_TRUE(dlg.ChooseFile(MakePicture(home.pictures, "new.png", {50, 50}, "png")));
    dlg.reject();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The new choice was never written and the old file is kept.
    EXPECT_EQ(FilesIn(home.images), QStringList{"old.png"});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ImageDialog, OkWithoutAChoiceChangesNothing) {
    StoreItemPicture("old.png");
    CImageDlg dlg("Item", home.images, "old.png", prompts);
    // The item's current picture is loaded when the dialog is built.
    EXPECT_EQ(dlg.Image().size(), QSize(40, 30));
    dlg.accept();
    EXPECT_FALSE(dlg.IsChanged());
    EXPECT_EQ(dlg.CurrentName(), QStringLiteral("old.png"));
    EXPECT_EQ(FilesIn(home.images), QStringList{"old.png"});
}

TEST_F(ImageDialog, DeleteRemovesTheItemsOwnFileEvenAfterANewChoice) {
    StoreItemPicture("old.png");
    StoreItemPicture("other.png");
    CImageDlg dlg("Item", home.images, "old.png", prompts);
    ASSERT_TRUE(dlg.ChooseFile(MakePicture(home.pictures, "new.png", {50, 50}, "png")));
    // Delete closes the dialog as accepted with no name, so the item loses its picture.
    dlg.DeleteButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_TRUE(dlg.CurrentName().isEmpty());
    // The item's own file goes even though a new choice was pending, and that choice is never
    // stored; other files stay.
    EXPECT_EQ(FilesIn(home.images), QStringList{"other.png"});
}

TEST_F(ImageDialog, ANameFromElsewhereNeverReachesOutsideTheFolder) {
    // A real file one folder above Images, reachable by "../keep.png".
    const QString outside = MakePicture(home.data, "keep.png", {10, 10}, "png");
    CImageDlg dlg("Item", home.images, "../keep.png", prompts);
    // The dialog refuses to load that name and says so through the prompter.
    EXPECT_EQ(prompts.Texts(), std::vector<QString>{attachtexts::kLoadFailed});
    dlg.OnDelete();
    // Deleting under that name leaves the file outside Images in place.
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(ImageDialog, UndecodablePicturesAreSaidAndChangeNothing) {
    // A file with a picture's name but no picture data in it.
    WriteFile(home.images + "/broken.png", "not a picture");
    CImageDlg dlg("Item", home.images, "broken.png", prompts);
    // Opening it gives a null image rather than failing the dialog.
    EXPECT_TRUE(dlg.Image().isNull());
    WriteFile(home.pictures + "/fake.jpg", "neither");
    // Choosing an undecodable file fails and keeps the dialog's state.
    EXPECT_FALSE(dlg.ChooseFile(home.pictures + "/fake.jpg"));
    // One load-failed message for the stored file and one for the chosen file, in that order.
    EXPECT_EQ(prompts.Texts(), (std::vector<QString>{attachtexts::kLoadFailed, attachtexts::kLoadFailed}));
    EXPECT_FALSE(dlg.IsChanged());
    EXPECT_EQ(dlg.CurrentName(), QStringLiteral("broken.png"));
}

TEST_F(ImageDialog, APictureMisnamedByItsExtensionLoadsByItsContent) {
    // Stored pictures are PNG whatever extension the chosen file had.
    MakePicture(home.images, "photo.jpg", {40, 30}, "png");
    CImageDlg dlg("Item", home.images, "photo.jpg", prompts);
    // It loads by content, and no failure is said.
    EXPECT_EQ(dlg.Image().size(), QSize(40, 30));
    EXPECT_TRUE(prompts.Asked().empty());
}

TEST_F(ImageDialog, AFailedSaveIsSaidAndTheItemStillTakesTheName) {
    // A file stands where the folder should be, so the picture cannot be saved into it.
    WriteFile(home.data + "/Blocked", "a file where the folder should be");
    CImageDlg dlg("Item", home.data + "/Blocked", QString(), prompts);
    ASSERT_TRUE(dlg.ChooseFile(MakePicture(home.pictures, "new.png", {50, 50}, "png")));
    dlg.accept();
    // The save failure is said exactly once.
    EXPECT_EQ(prompts.Texts(), std::vector<QString>{attachtexts::kSaveFailed});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.IsChanged());
    // The item still takes the chosen name even though no file holds it.
    EXPECT_EQ(dlg.CurrentName(), QStringLiteral("new.png"));
}

TEST_F(ImageDialog, NewAsksForAFileAndCancellingItChangesNothing) {
    const QString path = MakePicture(home.pictures, "chosen.png", {20, 20}, "png");
    CImageDlg dlg("Item", home.images, QString(), prompts);
    QString answer;
    // Replaces the file dialog: the chooser returns whatever answer holds at each click, empty the
    // first time.
    dlg.SetFileChooser([&](QWidget*) { return answer; });
    dlg.NewButton()->click();
    // An empty path counts as cancelled, so nothing changes.
    EXPECT_FALSE(dlg.IsChanged());
    answer = path;
    dlg.NewButton()->click();
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_EQ(dlg.CurrentName(), QStringLiteral("chosen.png"));
}

TEST_F(ImageDialog, CaptionAndControls) {
    CImageDlg dlg("Groceries", home.images, QString(), prompts);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Image for Groceries"));
    // The buttons are looked up by their object names, and each must carry an accessible name.
    for (const char* name : {"1020", "1025", "IDOK", "IDCANCEL"}) {
        auto* b = dlg.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << name;
    }
}

// --- painting ------------------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    QSize image;
    QRect expected;  // in a box at (0, 0)
};

class PicturePlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PicturePlaces, FittedOnlyWhenLargerInBothAndCentred) {
    // The picture is placed in a 254 x 254 box at the origin.
    EXPECT_EQ(attach::PictureRect(GetParam().image, QRect(0, 0, 254, 254)), GetParam().expected);
}

// A picture larger in both sides is fitted and centred: 508 x 300 becomes 254 x 150 at y = (254 -
// 150) / 2 = 52; 300 x 600 becomes 127 x 254 at x = (254 - 127) / 2 = 63. Otherwise it keeps its
// size and is only centred, so 1000 x 100 starts at x = (254 - 1000) / 2 = -373 and reaches past
// both sides.
INSTANTIATE_TEST_SUITE_P(
    Attach, PicturePlaces,
    ::testing::Values(PlaceCase{"WideScaledToTheWidth", {508, 300}, {0, 52, 254, 150}},
                      PlaceCase{"TallScaledToTheHeight", {300, 600}, {63, 0, 127, 254}},
                      PlaceCase{"SmallCentred", {100, 50}, {77, 102, 100, 50}},
                      PlaceCase{"LargerInOneDimensionKeepsItsSize", {1000, 100}, {-373, 77, 1000, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBoxTest, CentredAcrossAndTwentyPixelsAboveTheMiddle) {
    // A 254 square: x = (380 - 254) / 2 = 63, and y = 380 / 2 - 127 - 20 = 43.
    EXPECT_EQ(attach::PictureBox(QSize(380, 380)), QRect(63, 43, 254, 254));
}

// Paints the dialog into an image of the given pixel ratio.
QImage Painted(CImageDlg& dlg, qreal ratio) {
    // The image is sized in device pixels; with its pixel ratio set, render draws in the dialog's
    // own coordinates scaled by the ratio.
    QImage img(dlg.size() * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    // Grey underneath shows any pixel the dialog does not paint.
    img.fill(Qt::gray);
    dlg.render(&img);
    return img;
}

TEST_F(ImageDialog, PaintsASunkenWhiteBoxWithThePictureCentred) {
    MakePicture(home.images, "p.png", {100, 50}, "png");
    CImageDlg dlg("Item", home.images, "p.png", prompts);
    const QRect box = attach::PictureBox(dlg.size());
    const QImage img = Painted(dlg, 1);
    // Left and top edges are dark grey, right and bottom light grey, which gives the sunken look.
    EXPECT_EQ(img.pixelColor(box.left(), box.center().y()), QColor(100, 100, 100));
    EXPECT_EQ(img.pixelColor(box.center().x(), box.top()), QColor(100, 100, 100));
    EXPECT_EQ(img.pixelColor(box.right(), box.center().y()), QColor(200, 200, 200));
    EXPECT_EQ(img.pixelColor(box.center().x(), box.bottom()), QColor(200, 200, 200));
    // Inside the frame the box is white.
    EXPECT_EQ(img.pixelColor(box.left() + 5, box.top() + 5), QColor(Qt::white));
    // The 100 x 50 picture is small, so it sits centred and unscaled: red on its left half, blue
    // on its right, white just outside.
    const QRect at = attach::PictureRect({100, 50}, box);
    EXPECT_EQ(img.pixelColor(at.left() + 2, at.center().y()), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(at.right() - 2, at.center().y()), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(at.left() - 2, at.center().y()), QColor(Qt::white));
}

TEST_F(ImageDialog, AtTwiceTheScaleTheScreenGetsEveryPixelOfTheFittedPicture) {
    // 508 pixels fit the box's 254 at twice the scale one to one: alternate columns of
    // black and white must come out as they are, not greyed by a scaling to 254.
    QImage stripes(508, 508, QImage::Format_RGB32);
    // Columns alternate, black at even x and white at odd x.
    for (int y = 0; y < 508; ++y)
        for (int x = 0; x < 508; ++x) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // Images is made here because the picture is saved directly rather than through MakePicture.
    QDir().mkpath(home.images);
    ASSERT_TRUE(stripes.save(home.images + "/s.png", "png"));
    CImageDlg dlg("Item", home.images, "s.png", prompts);
    const QRect box = attach::PictureBox(dlg.size());
    const QImage img = Painted(dlg, 2);
    // Positions are in device pixels, twice the logical ones, sampled along the box's middle row.
    const int y = 2 * box.center().y();
    // Ten device columns from offset 10 inside the box: even offsets must be black and odd ones
    // white, as in the source.
    for (int x = 2 * box.left() + 10; x < 2 * box.left() + 20; ++x)
        EXPECT_EQ(img.pixelColor(x, y), (x - 2 * box.left()) % 2 ? QColor(Qt::white) : QColor(Qt::black)) << x;
}

}  // namespace
