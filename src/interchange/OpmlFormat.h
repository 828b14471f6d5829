#pragma once
// OPML 2.0, the outline exchange format of most outliners: one "outline" element per
// item, nested as the items are, inside "body"; the title in "head".

#include <QByteArray>
#include <QString>

#include "interchange/ExchangeOutline.h"

namespace interchange {

enum class ReadError { None, NotXml, NotOpml, NotText, NoItems };

// Reads an OPML document (any encoding the XML declaration or a byte order mark names):
// "text" (or "title" when there is no text) is the item's text, "_note" its note; an
// item is checked when "_status" is "checked" or "done" is "yes", and the outline shows
// check boxes when any item has "_status", is of type "todo" or is checked. Elements
// other than "outline" inside body are skipped with what they hold. Runs in time linear
// in the input and never recurses over its nesting. On failure *error says why and the
// result is empty.
ExchangeOutline ReadOpml(const QByteArray& bytes, ReadError* error);

// The outline as an OPML 2.0 document in UTF-8.
QByteArray WriteOpml(const ExchangeOutline& outline);

}  // namespace interchange
