#pragma once
// A data folder of small outline files under a temporary home, its roots, and the rows a
// files list model shows, written one text per row so a failure reads as the list looks.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "library/CRootList.h"
#include "library/LibraryFixture.h"
#include "library/ui/list/FileListModel.h"
#include "storage/CCategoryDatabase.h"

namespace listtest {

struct DiskFile {
    QString name;  // relative to the data folder: "a.orv", "t.ort", "Conflicts/c.orv"
    QString title;
    QString category;
};

class DataFolder {
public:
    DataFolder() {
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        folder_ = home_.path() + "/Documents/Orvelle";
        QDir().mkpath(folder_);
        categories_.ResetToUnfiled();
        roots_.SetCategoryList(&categories_);
    }
    QString path(const QString& name) const { return folder_ + "/" + name; }
    void write(const DiskFile& f) {
        if (f.name.contains('/')) QDir().mkpath(path(f.name.section('/', 0, -2)));
        ASSERT_TRUE(librarytest::writeFile(path(f.name), librarytest::outlineXml(f.title, f.category)));
    }
    void build(const std::vector<DiskFile>& files) {
        for (const auto& f : files) write(f);
        roots_.BuildRoots(folder_);
        roots_.ScanAll();
    }
    CRootList& roots() { return roots_; }

private:
    QTemporaryDir home_;
    QString folder_;
    CCategoryList categories_;
    CRootList roots_;
};

// "Outlines" for a root row, "  1. Title|name|Category" for a file row (cells joined by |).
inline QStringList ShownRows(const FileListModel& model) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex root = model.index(r, 0);
        out << model.data(root).toString();
        for (int i = 0; i < model.rowCount(root); ++i) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c) cells << model.data(model.index(i, c, root)).toString();
            out << cells.join('|');
        }
    }
    return out;
}

}  // namespace listtest
