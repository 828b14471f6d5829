#include "editor/core/ClipboardOffer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>

namespace outlineclip {
namespace {

class OfferWatch : public QObject {
public:
    explicit OfferWatch(QClipboard* clipboard) : QObject(clipboard), clipboard_(clipboard) {
        setObjectName(QStringLiteral("outlineclip::OfferWatch"));
        QObject::connect(clipboard, &QClipboard::dataChanged, this, [this] { stale_ = true; });
    }
    const Offer& Current() {
        if (stale_) {
            // Marked stale first: reading the offer may run the event loop on X11, and a
            // change that arrives meanwhile must be read again.
            stale_ = false;
            const QMimeData* mime = clipboard_->mimeData();
            offer_.kind = KindOf(mime);
            offer_.items = mime && mime->hasFormat(kOutlineFormat);
        }
        return offer_;
    }

private:
    QClipboard* clipboard_;
    Offer offer_;
    bool stale_ = true;
};

}  // namespace

Offer CurrentOffer() {
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) return {};
    QObject* found = clipboard->findChild<QObject*>(QStringLiteral("outlineclip::OfferWatch"), Qt::FindDirectChildrenOnly);
    auto* watch = found ? static_cast<OfferWatch*>(found) : new OfferWatch(clipboard);
    return watch->Current();
}

}  // namespace outlineclip
