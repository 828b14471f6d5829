/*
 * Keeps settings as a tree of Nodes under root_, one level per key component: reads walk it with
 * Find, writes build missing levels with FindOrCreate, and every public call takes mutex_ exactly
 * once, either itself or through Read and Write. A level with no value anywhere below it counts as
 * absent, so bare nodes left behind by removals stay invisible to KeyExists and Subkeys.
 */
#include "platform/MemorySettingsStore.h"

namespace platform {

MemorySettingsStore::MemorySettingsStore() = default;
MemorySettingsStore::~MemorySettingsStore() = default;

bool MemorySettingsStore::Node::HoldsSomething() const {
    // Stops at the first value found anywhere in the subtree.
    if (!values.empty()) return true;
    for (const auto& [name, child] : children) {
        if (child->HoldsSomething()) return true;
    }
    return false;
}

const MemorySettingsStore::Node* MemorySettingsStore::Find(const QString& key) const {
    const QStringList parts = SplitKey(key);
    // A key without components gives null, so the root itself is never handed out.
    if (parts.isEmpty()) return nullptr;
    const Node* node = &root_;
    for (const QString& p : parts) {
        auto it = node->children.find(p);
        // A missing level ends the walk; nothing is created on a read.
        if (it == node->children.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

MemorySettingsStore::Node* MemorySettingsStore::FindOrCreate(const QString& key) {
    const QStringList parts = SplitKey(key);
    if (parts.isEmpty()) return nullptr;
    Node* node = &root_;
    for (const QString& p : parts) {
        // operator[] inserts an empty pointer for a new name, which the next line fills.
        auto& child = node->children[p];
        if (!child) child = std::make_unique<Node>();
        node = child.get();
    }
    return node;
}

bool MemorySettingsStore::KeyExists(const QString& key) const {
    std::lock_guard lock(mutex_);
    const Node* node = Find(key);
    // A node that exists but holds no value anywhere below counts as not existing.
    return node && node->HoldsSomething();
}

QStringList MemorySettingsStore::Subkeys(const QString& key) const {
    std::lock_guard lock(mutex_);
    QStringList out;
    if (const Node* node = Find(key)) {
        for (const auto& [name, child] : node->children) {
            // Children that hold nothing are left out, matching KeyExists.
            if (child->HoldsSomething()) out << name;
        }
    }
    return out;
}

QStringList MemorySettingsStore::ValueNames(const QString& key) const {
    std::lock_guard lock(mutex_);
    QStringList out;
    if (const Node* node = Find(key)) {
        // std::map order, so names come sorted by QString comparison.
        for (const auto& [name, value] : node->values) out << name;
    }
    return out;
}

std::optional<MemorySettingsStore::Value> MemorySettingsStore::Read(const QString& key,
                                                                    const QString& name) const {
    std::lock_guard lock(mutex_);
    const Node* node = Find(key);
    if (!node) return std::nullopt;
    auto it = node->values.find(name);
    if (it == node->values.end()) return std::nullopt;
    return it->second;
}

std::optional<int32_t> MemorySettingsStore::ReadInt(const QString& key, const QString& name) const {
    // No lock here: Read takes mutex_, and locking the non-recursive std::mutex twice on one
    // thread would deadlock.
    const auto v = Read(key, name);
    if (!v) return std::nullopt;
    if (const auto* i = std::get_if<int32_t>(&*v)) return *i;
    if (const auto* s = std::get_if<QString>(&*v)) {
        bool ok = false;
        // Text is parsed after trimming: " 42 " gives 42, while "4x" or a binary value gives
        // nothing.
        const int32_t n = s->trimmed().toInt(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

std::optional<QString> MemorySettingsStore::ReadString(const QString& key, const QString& name) const {
    const auto v = Read(key, name);
    if (!v) return std::nullopt;
    if (const auto* s = std::get_if<QString>(&*v)) return *s;
    // An integer comes back as decimal text: 7 gives "7".
    if (const auto* i = std::get_if<int32_t>(&*v)) return QString::number(*i);
    return std::nullopt;
}

std::optional<QByteArray> MemorySettingsStore::ReadBinary(const QString& key, const QString& name) const {
    const auto v = Read(key, name);
    if (!v) return std::nullopt;
    // No conversion: an integer or text under this name reads as nothing.
    if (const auto* b = std::get_if<QByteArray>(&*v)) return *b;
    return std::nullopt;
}

bool MemorySettingsStore::Write(const QString& key, const QString& name, Value value) {
    // An empty value name is refused before any node is created.
    if (name.isEmpty()) return false;
    std::lock_guard lock(mutex_);
    Node* node = FindOrCreate(key);
    if (!node) return false;
    node->values[name] = std::move(value);
    return true;
}

bool MemorySettingsStore::WriteInt(const QString& key, const QString& name, int32_t value) {
    return Write(key, name, value);
}
bool MemorySettingsStore::WriteString(const QString& key, const QString& name, const QString& value) {
    return Write(key, name, value);
}
bool MemorySettingsStore::WriteBinary(const QString& key, const QString& name, const QByteArray& value) {
    return Write(key, name, value);
}

bool MemorySettingsStore::RemoveValue(const QString& key, const QString& name) {
    std::lock_guard lock(mutex_);
    const QStringList parts = SplitKey(key);
    if (parts.isEmpty()) return false;
    Node* node = &root_;
    for (const QString& p : parts) {
        auto it = node->children.find(p);
        // A path that is not there is already removed, so this counts as success; only a key
        // without components gives false.
        if (it == node->children.end()) return true;
        node = it->second.get();
    }
    // Erasing a name that is not there does nothing.
    node->values.erase(name);
    return true;
}

bool MemorySettingsStore::RemoveKey(const QString& key) {
    std::lock_guard lock(mutex_);
    const QStringList parts = SplitKey(key);
    if (parts.isEmpty()) return false;
    Node* parent = &root_;
    // Stops one component short to reach the parent of the key being removed.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        auto it = parent->children.find(parts[i]);
        if (it == parent->children.end()) return true;
        parent = it->second.get();
    }
    // Drops the whole subtree, values and children alike; an absent last component leaves the tree
    // as it was.
    parent->children.erase(parts.back());
    return true;
}

}  // namespace platform
