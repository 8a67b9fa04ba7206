#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace curbside {

/// What a key holds: scripts and tools ask; the game asks only to report a saved value of the
/// wrong type.
enum class PrefKind : std::uint8_t { Missing, Int, Float, String };

/// The plain preference store: 32-bit integers and strings by key.
/// A write is visible to every later read at once.
///
/// A player action that writes several values (a purchase: the coins and the car) wraps them
/// in beginTransaction() and commitTransaction(), most simply through a PreferenceTransaction:
/// every write between the two, to this store and to the obscured store erased with it, reaches
/// the saved file in one commit, all of them or none, in the order they were made. Transactions
/// nest; only the outermost commit writes. Outside a transaction every write commits alone.
class PlainPreferenceStore {
  public:
    virtual ~PlainPreferenceStore() = default;

    virtual std::int32_t getInt(std::string_view key, std::int32_t defaultValue) = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    virtual PrefKind kindOf(std::string_view key) = 0;
    /// Makes every earlier write durable on disk; inside a transaction, once it commits.
    virtual void flush() = 0;
    /// Erases every key of this store and, with it, every value of the obscured store.
    virtual void deleteAll() = 0;
    /// Opens a transaction (or one more level of the one open).
    virtual void beginTransaction() = 0;
    /// Closes a level; the outermost commits every write made since its begin.
    virtual void commitTransaction() = 0;
};

/// The obscured preference store: 32-bit integers and floats kept in a form that is not
/// readable as plain numbers. A missing (or tampered) key reads as 0.
class ObscuredPreferenceStore {
  public:
    virtual ~ObscuredPreferenceStore() = default;

    virtual std::int32_t getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual float getFloat(std::string_view key) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    /// Missing also for a value that fails its check.
    virtual PrefKind kindOf(std::string_view key) = 0;
    /// Erases every value of this store only.
    virtual void deleteAll() = 0;
};

}  // namespace curbside
