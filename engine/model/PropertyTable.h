// The keys an object reads from its template block: a table per persisted class from key to value
// type and the member the value goes into. Tables are built once and read-only afterwards.
#pragma once

#include "reuse/EnumTable.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/ComTypes.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

namespace fvegn {

enum class PropertyValueType : int {
    String = 0,          // Key='text'
    MultiLineString = 1, // Key='text', each line break as two CRs
    Short = 2,           // Key=digits, 16 bits
    Long = 3,            // Key=digits, 32 bits
    Double = 4,          // Key=number of up to six significant digits
    Bool = 5,            // Key=T or Key=F
    Color = 6,           // Key=colour keyword or 0x%.8x
    Enum = 7,            // Key=keyword of the enumeration's table
    Flags = 8,           // Key=[Name1|Name2]
    Pair = 9,            // Key=a,b
    Binary = 10,         // Key=byte count, then lines of 96 hexadecimal digits
    LongText = 11,       // Key= alone, the text's lines, then the terminator line
    Length = 12,         // Key=number as Double, kept within ±FVReuse::kLongestLength
};

// A value as the reader parsed it.
struct PropertyValue {
    CString text;        // String, MultiLineString, LongText
    int32_t integer = 0; // Short, Long, Bool (1 or 0), Color, Enum, Flags
    double number = 0;   // Double, Length
    int32_t pair[2] = {0, 0};
};

struct PropertyDescriptor {
    PropertyValueType type = PropertyValueType::String;
    // The enumeration of Enum and Flags values.
    FVReuse::FVEnumKind enumKind = FVReuse::FVEnumKind::Unit;
    // Stores a parsed value into the object; empty for values that have no member (binary values
    // go to the reader's binary slot, older keys are read and ignored).
    std::function<void(void* object, const PropertyValue& value)> store;
};

class PropertyTable {
public:
    explicit PropertyTable(const std::type_info& target) : m_target(&target) {}
    PropertyTable(const PropertyTable&) = delete;
    PropertyTable& operator=(const PropertyTable&) = delete;
    PropertyTable(PropertyTable&&) = default;

    // Adds the key, or replaces what it had.
    void Register(std::string key, PropertyDescriptor descriptor);
    // Keys compare byte by byte, letter case included; null for an unknown key.
    const PropertyDescriptor* Find(std::string_view key) const;
    // The class whose objects the table's stores are given.
    const std::type_info& Target() const { return *m_target; }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    const std::type_info* m_target;
    std::unordered_map<std::string, PropertyDescriptor, KeyHash, std::equal_to<>> m_keys;
};

// Registers the keys of a class T by its members (members of T or of a base of T).
template <class T> class PropertyTableBuilder {
public:
    explicit PropertyTableBuilder(PropertyTable& table) : m_table(table) {}

    template <class B>
    requires std::derived_from<T, B>
    void String(const char* key, CString B::*member) {
        Store(key, PropertyValueType::String,
              [member](T& o, const PropertyValue& v) { o.*member = v.text; });
    }
    template <class B>
    requires std::derived_from<T, B>
    void MultiLineString(const char* key, CString B::*member) {
        Store(key, PropertyValueType::MultiLineString,
              [member](T& o, const PropertyValue& v) { o.*member = v.text; });
    }
    template <class B>
    requires std::derived_from<T, B>
    void LongText(const char* key, CString B::*member) {
        Store(key, PropertyValueType::LongText,
              [member](T& o, const PropertyValue& v) { o.*member = v.text; });
    }
    template <class B>
    requires std::derived_from<T, B>
    void Short(const char* key, SHORT B::*member) {
        Store(key, PropertyValueType::Short, [member](T& o, const PropertyValue& v) {
            o.*member = static_cast<SHORT>(v.integer);
        });
    }
    template <class B>
    requires std::derived_from<T, B>
    void Double(const char* key, double B::*member) {
        Store(key, PropertyValueType::Double,
              [member](T& o, const PropertyValue& v) { o.*member = v.number; });
    }
    // A length in the report's unit: a value past the longest length a report holds is read as
    // that longest length.
    template <class B>
    requires std::derived_from<T, B>
    void Length(const char* key, double B::*member) {
        Store(key, PropertyValueType::Length,
              [member](T& o, const PropertyValue& v) { o.*member = v.number; });
    }
    template <class B>
    requires std::derived_from<T, B>
    void Bool(const char* key, SHORT B::*member) {
        Store(key, PropertyValueType::Bool, [member](T& o, const PropertyValue& v) {
            o.*member = static_cast<SHORT>(v.integer);
        });
    }
    template <class B>
    requires std::derived_from<T, B>
    void Color(const char* key, OLE_COLOR B::*member) {
        Store(key, PropertyValueType::Color, [member](T& o, const PropertyValue& v) {
            o.*member = static_cast<OLE_COLOR>(v.integer);
        });
    }
    template <class B, class E>
    requires std::derived_from<T, B>
    void Enum(const char* key, FVReuse::FVEnumKind kind, E B::*member) {
        Store(
            key, PropertyValueType::Enum,
            [member](T& o, const PropertyValue& v) { o.*member = static_cast<E>(v.integer); },
            kind);
    }
    template <class B, class E>
    requires std::derived_from<T, B>
    void Flags(const char* key, FVReuse::FVEnumKind kind, E B::*member) {
        Store(
            key, PropertyValueType::Flags,
            [member](T& o, const PropertyValue& v) { o.*member = static_cast<E>(v.integer); },
            kind);
    }
    // A value handed to a function of the object instead of a member.
    void Setter(const char* key, PropertyValueType type,
                std::function<void(T& object, const PropertyValue& value)> setter,
                FVReuse::FVEnumKind kind = FVReuse::FVEnumKind::Unit) {
        Store(key, type, std::move(setter), kind);
    }
    // A binary value: it goes to the reader's binary slot, which the object empties.
    void Binary(const char* key) { m_table.Register(key, {PropertyValueType::Binary, {}, {}}); }
    // A key of older templates that is read and ignored.
    void Ignored(const char* key, PropertyValueType type) { m_table.Register(key, {type, {}, {}}); }

private:
    void Store(const char* key, PropertyValueType type,
               std::function<void(T&, const PropertyValue&)> store,
               FVReuse::FVEnumKind kind = FVReuse::FVEnumKind::Unit) {
        m_table.Register(
            key, {type, kind, [store = std::move(store)](void* object, const PropertyValue& v) {
                      store(*static_cast<T*>(object), v);
                  }});
    }

    PropertyTable& m_table;
};

// The table of the class T with the keys addKeys(builder) registers; for a class's static table.
template <class T, class AddKeys> PropertyTable MakePropertyTable(AddKeys addKeys) {
    PropertyTable table(typeid(T));
    PropertyTableBuilder<T> builder(table);
    addKeys(builder);
    return table;
}

// Builds every class's table, so that none is built in the middle of a load.
void BuildPropertyTables();

} // namespace fvegn
