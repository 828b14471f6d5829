#include "interchange/OpmlFormat.h"

#include <cstring>
#include <vector>

#include <pugixml.hpp>

namespace interchange {

namespace {

// XML 1.0 carries no control characters but TAB and LF (CR is folded into LF before);
// the ones a lenient parser lets through are dropped on the way in as on the way out.
QString WithoutControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : WithLf(text))
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n') out += c;
    return out;
}

QString Text(const char* utf8) { return WithoutControls(QString::fromUtf8(utf8)); }

QByteArray XmlSafe(const QString& text) { return WithoutControls(text).toUtf8(); }

class ByteWriter : public pugi::xml_writer {
public:
    explicit ByteWriter(QByteArray& out) : out_(out) {}
    void write(const void* data, size_t size) override {
        out_.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }

private:
    QByteArray& out_;
};

}  // namespace

ExchangeOutline ReadOpml(const QByteArray& bytes, ReadError* error) {
    ExchangeOutline result;
    *error = ReadError::None;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) {
        *error = ReadError::NotXml;
        return result;
    }
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node body = root.child("body");
    if (std::strcmp(root.name(), "opml") != 0 || !body) {
        *error = ReadError::NotOpml;
        return result;
    }
    result.title = Text(root.child("head").child_value("title")).simplified();

    // A walk in document order with the depth counted on the way: nesting of any depth
    // costs no stack.
    int depth = 0;
    bool statuses = false;
    for (pugi::xml_node n = body.first_child(); n;) {
        if (n.type() == pugi::node_element && std::strcmp(n.name(), "outline") == 0) {
            ExchangeItem item;
            item.level = depth;
            const pugi::xml_attribute text = n.attribute("text");
            item.text = Text(text ? text.value() : n.attribute("title").value());
            item.note = Text(n.attribute("_note").value());
            const pugi::xml_attribute status = n.attribute("_status");
            const bool todo = std::strcmp(n.attribute("type").value(), "todo") == 0;
            item.checked = std::strcmp(status.value(), "checked") == 0 ||
                           std::strcmp(n.attribute("done").value(), "yes") == 0;
            statuses = statuses || status || todo || item.checked;
            result.items.push_back(std::move(item));
            if (pugi::xml_node child = n.first_child()) {
                n = child;
                ++depth;
                continue;
            }
        }
        while (n != body && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        n = n == body ? pugi::xml_node() : n.next_sibling();
    }
    if (result.items.empty()) {
        *error = ReadError::NoItems;
        return ExchangeOutline();
    }
    result.checkboxes = statuses;
    return result;
}

QByteArray WriteOpml(const ExchangeOutline& outline) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node opml = doc.append_child("opml");
    opml.append_attribute("version") = "2.0";
    opml.append_child("head").append_child("title").text().set(XmlSafe(outline.title).constData());
    pugi::xml_node body = opml.append_child("body");

    // parents[d] receives the items of depth d.
    std::vector<pugi::xml_node> parents{body};
    for (const ExchangeItem& item : outline.items) {
        const size_t depth = std::min(static_cast<size_t>(std::max(item.level, 0)), parents.size() - 1);
        parents.resize(depth + 1);
        pugi::xml_node n = parents.back().append_child("outline");
        n.append_attribute("text") = XmlSafe(item.text).constData();
        if (!item.note.isEmpty()) n.append_attribute("_note") = XmlSafe(item.note).constData();
        // The check mark in the two spellings other outliners read: "_status" as most
        // OPML outliners write it, and hnb's "type"/"done" pair, which also gives every
        // item its check box there when the outline shows check boxes.
        if (outline.checkboxes) {
            n.append_attribute("type") = "todo";
            n.append_attribute("done") = item.checked ? "yes" : "no";
        }
        if (item.checked) n.append_attribute("_status") = "checked";
        parents.push_back(n);
    }
    QByteArray out;
    ByteWriter writer(out);
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return out;
}

}  // namespace interchange
