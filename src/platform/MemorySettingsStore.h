/*
 * Implements the settings-store interface over an in-memory tree guarded by one mutex; Flush has
 * nothing to write and always succeeds.
 */
#pragma once
// A settings store held in memory, for tests: same contracts as the file-backed store
// (see SettingsStore.h), nothing written anywhere.

#include <map>
#include <memory>
#include <mutex>
#include <variant>

#include "platform/SettingsStore.h"

namespace platform {

class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore();
    ~MemorySettingsStore() override;

    bool KeyExists(const QString& key) const override;
    QStringList Subkeys(const QString& key) const override;
    QStringList ValueNames(const QString& key) const override;
    std::optional<int32_t> ReadInt(const QString& key, const QString& name) const override;
    std::optional<QString> ReadString(const QString& key, const QString& name) const override;
    std::optional<QByteArray> ReadBinary(const QString& key, const QString& name) const override;
    bool WriteInt(const QString& key, const QString& name, int32_t value) override;
    bool WriteString(const QString& key, const QString& name, const QString& value) override;
    bool WriteBinary(const QString& key, const QString& name, const QByteArray& value) override;
    bool RemoveValue(const QString& key, const QString& name) override;
    bool RemoveKey(const QString& key) override;
    bool Flush() override { return true; }

private:
    using Value = std::variant<int32_t, QString, QByteArray>;
    // One key: its own values and its owned subkeys, both kept ordered by name.
    struct Node {
        std::map<QString, Value> values;
        std::map<QString, std::unique_ptr<Node>> children;
        bool HoldsSomething() const;
    };
    // Null for a key without components or when any level is missing; never creates.
    const Node* Find(const QString& key) const;
    // Creates every missing level along the path.
    Node* FindOrCreate(const QString& key);
    // Read and Write are the only helpers that lock; the typed public reads and writes call them
    // without locking themselves.
    std::optional<Value> Read(const QString& key, const QString& name) const;
    bool Write(const QString& key, const QString& name, Value value);

    // mutable so that const reads can lock it.
    mutable std::mutex mutex_;
    // Only ever holds children: a key without components finds no node, so no value is stored on
    // it directly.
    Node root_;
};

}  // namespace platform
