#include "platform/foundation/BinaryPropertyListWriter.h"

#include "platform/foundation/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf {
namespace {

constexpr std::string_view header = "bplist00";

constexpr uint8_t markerFalse = 0x08;
constexpr uint8_t markerTrue = 0x09;
constexpr uint8_t markerInteger = 0x10;
constexpr uint8_t markerReal = 0x23;  // 8-byte double
constexpr uint8_t markerDate = 0x33;  // 8-byte double, seconds since 2001-01-01
constexpr uint8_t markerData = 0x40;
constexpr uint8_t markerAscii = 0x50;
constexpr uint8_t markerUtf16 = 0x60;
constexpr uint8_t markerArray = 0xA0;
constexpr uint8_t markerDictionary = 0xD0;
// A length of 15 or more follows the marker as an integer object.
constexpr uint8_t lengthFollows = 0x0F;
constexpr uint32_t replacementCharacter = 0xFFFD;

// The fewest bytes (1, 2, 4 or 8) that hold `value`.
uint8_t bytesFor(uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

// An integer marker's low nibble is log2 of its byte count.
uint8_t integerMarker(uint8_t size) {
    uint8_t exponent = 0;
    while ((1u << exponent) < size) ++exponent;
    return static_cast<uint8_t>(markerInteger | exponent);
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool hasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

bool isScalar(Value::Type type) {
    return type == Value::Type::Bool || type == Value::Type::Integer || type == Value::Type::Real ||
           type == Value::Type::Date;
}

// Booleans, numbers and dates are equal when their type and bits are (so 0.0 and -0.0 differ).
struct ScalarKey {
    Value::Type type;
    uint64_t bits;
    bool operator==(const ScalarKey&) const = default;
};

struct ScalarKeyHash {
    size_t operator()(const ScalarKey& key) const {
        return std::hash<uint64_t>{}(key.bits * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(key.type));
    }
};

uint64_t bitsOf(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

ScalarKey scalarKey(const Value& value) {
    switch (value.type()) {
    case Value::Type::Bool: return {value.type(), value.toBool() ? 1u : 0u};
    case Value::Type::Integer: return {value.type(), static_cast<uint64_t>(value.toInteger())};
    case Value::Type::Real: return {value.type(), bitsOf(value.toReal())};
    case Value::Type::Date: return {value.type(), bitsOf(value.asDate()->secondsSince1970)};
    default: return {value.type(), 0};
    }
}

// One object in the order it is written. A string (keys included) points at its text,
// anything else at its Value. A container's references sit in the shared reference list
// from `firstRef`: `count` of them for an array, keys then values (2 × count) for a dictionary.
struct Entry {
    const Value* value = nullptr;
    const std::string* text = nullptr;
    size_t firstRef = 0;
    size_t count = 0;
};

class Writer {
public:
    explicit Writer(const BinaryPropertyListWriter::Options& options) : options_(options) {}

    std::optional<Bytes> write(const Value& root) {
        Totals totals;
        measure(root, 0, totals);
        entries_.reserve(totals.objects);
        refs_.reserve(totals.references);
        if (options_.shareEqualValues) {
            strings_.reserve(totals.strings);
            scalars_.reserve(totals.scalars);
        }
        if (!number(resolved(root), 0)) return std::nullopt;
        return emitAll(totals.payload);
    }

    const std::string& problem() const { return problem_; }

private:
    // ---- sizing: the tables are allocated once, not grown (growing dominated the time)

    struct Totals {
        size_t objects = 0;
        size_t references = 0;
        size_t strings = 0;
        size_t scalars = 0;
        size_t payload = 0;  // the bytes of data and texts, so that the output grows once
    };

    // Every value and key counted as an object of its own: an upper bound unless an adapter
    // adds values.
    static void measure(const Value& value, int depth, Totals& totals) {
        ++totals.objects;
        if (const std::string* text = value.asString()) {
            ++totals.strings;
            totals.payload += text->size();
        }
        if (const Bytes* bytes = value.asBytes()) totals.payload += bytes->size();
        if (isScalar(value.type())) ++totals.scalars;
        if (depth > BinaryPropertyListWriter::maxNesting) return;  // refused while numbering
        if (const Value::Array* items = value.asArray()) {
            totals.references += items->size();
            for (const Value& item : *items) measure(item, depth + 1, totals);
        } else if (const Value::Dictionary* dict = value.asDictionary()) {
            totals.objects += dict->size();
            totals.strings += dict->size();
            totals.references += 2 * dict->size();
            for (const auto& entry : *dict) measure(entry.second, depth + 1, totals);
        }
    }

    // ---- first pass: give every object its index and every container its references

    std::nullopt_t fail(std::string message) {
        problem_ = std::move(message);
        return std::nullopt;
    }

    uint64_t add(Entry entry) {
        entries_.push_back(entry);
        return entries_.size() - 1;
    }

    const Value& resolved(const Value& value) {
        const Value* replacement = options_.adapter ? options_.adapter->replace(value) : nullptr;
        return replacement ? *replacement : value;
    }

    // `value` is already resolved.
    std::optional<uint64_t> number(const Value& value, int depth) {
        if (depth > BinaryPropertyListWriter::maxNesting) return fail("nesting too deep");
        switch (value.type()) {
        case Value::Type::Null: return fail("null has no property-list form");
        case Value::Type::String: return numberText(*value.asString(), "string with a NUL character");
        case Value::Type::Date:
            if (!std::isfinite(value.asDate()->secondsSince1970)) return fail("date out of the property-list range");
            return numberScalar(value);
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real: return numberScalar(value);
        case Value::Type::Data: return add({&value});
        case Value::Type::Array: return numberArray(value, depth);
        case Value::Type::Dictionary: return numberDictionary(value, depth);
        }
        return fail("unknown value type");
    }

    std::optional<uint64_t> numberText(const std::string& text, const char* nulProblem) {
        if (hasNul(text)) return fail(nulProblem);
        if (!options_.shareEqualValues) return add({nullptr, &text});
        return shared(strings_, std::string_view(text), {nullptr, &text});
    }

    uint64_t numberScalar(const Value& value) {
        if (!options_.shareEqualValues) return add({&value});
        return shared(scalars_, scalarKey(value), {&value});
    }

    // The index of the first object stored under `key`, adding `entry` when there is none.
    template <typename Map, typename Key>
    uint64_t shared(Map& map, const Key& key, Entry entry) {
        auto [it, added] = map.try_emplace(key, entries_.size());
        if (added) add(entry);
        return it->second;
    }

    std::optional<uint64_t> numberArray(const Value& value, int depth) {
        const Value::Array& items = *value.asArray();
        size_t first = refs_.size();
        refs_.resize(first + items.size());
        uint64_t index = add({&value, nullptr, first, items.size()});
        for (size_t i = 0; i < items.size(); ++i) {
            const Value& item = resolved(items[i]);
            if (item.isNull()) return fail("null inside an array");
            auto ref = number(item, depth + 1);
            if (!ref) return std::nullopt;
            refs_[first + i] = *ref;
        }
        return index;
    }

    // Keys go to the first half of the dictionary's references and values to the second;
    // pairs left out (null values) close up afterwards.
    std::optional<uint64_t> numberDictionary(const Value& value, int depth) {
        const Value::Dictionary& dict = *value.asDictionary();
        size_t first = refs_.size();
        refs_.resize(first + 2 * dict.size());
        uint64_t index = add({&value, nullptr, first, 0});
        size_t count = 0;
        for (const auto& [key, item] : dict) {
            const Value& stored = resolved(item);
            if (stored.isNull()) continue;
            auto keyRef = numberText(key, "key with a NUL character");
            if (!keyRef) return std::nullopt;
            auto valueRef = number(stored, depth + 1);
            if (!valueRef) return std::nullopt;
            refs_[first + count] = *keyRef;
            refs_[first + dict.size() + count] = *valueRef;
            ++count;
        }
        if (count < dict.size()) {
            auto values = refs_.begin() + static_cast<std::ptrdiff_t>(first + dict.size());
            std::copy(values, values + static_cast<std::ptrdiff_t>(count), refs_.begin() + static_cast<std::ptrdiff_t>(first + count));
        }
        entries_[index].count = count;
        return index;
    }

    // ---- second pass: the bytes

    // `payload`: the bytes of the data and texts measured, reserved with the rest: a megabyte
    // data value must not be copied again by a later growth.
    Bytes emitAll(size_t payload) {
        out_.reserve(header.size() + entries_.size() * 16 + payload);
        out_.insert(out_.end(), header.begin(), header.end());
        refSize_ = bytesFor(entries_.size());
        std::vector<uint64_t> offsets;
        offsets.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            offsets.push_back(out_.size());
            emit(entry);
        }
        uint64_t tableOffset = out_.size();
        uint8_t offsetSize = bytesFor(offsets.back());
        for (uint64_t offset : offsets) emitUnsigned(offset, offsetSize);
        // Trailer: five unused bytes, the sort version, the two sizes, then the object count,
        // the top object and where the offset table starts.
        out_.insert(out_.end(), 6, 0);
        out_.push_back(offsetSize);
        out_.push_back(refSize_);
        emitUnsigned(entries_.size(), 8);
        emitUnsigned(0, 8);
        emitUnsigned(tableOffset, 8);
        return std::move(out_);
    }

    void emit(const Entry& entry) {
        if (entry.text) return emitText(*entry.text);
        const Value& value = *entry.value;
        switch (value.type()) {
        case Value::Type::Bool: out_.push_back(value.toBool() ? markerTrue : markerFalse); return;
        case Value::Type::Integer: return emitInteger(value.toInteger());
        case Value::Type::Real: return emitDouble(markerReal, value.toReal());
        case Value::Type::Date: return emitDouble(markerDate, value.asDate()->secondsSince1970 - Date::kSecondsFrom1970To2001);
        case Value::Type::Data: {
            const Bytes& bytes = *value.asBytes();
            emitMarker(markerData, bytes.size());
            out_.insert(out_.end(), bytes.begin(), bytes.end());
            return;
        }
        case Value::Type::Array: return emitReferences(markerArray, entry, entry.count);
        case Value::Type::Dictionary: return emitReferences(markerDictionary, entry, 2 * entry.count);
        case Value::Type::Null:
        case Value::Type::String: return;  // never numbered as a Value
        }
    }

    void emitUnsigned(uint64_t value, uint8_t size) {
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) out_.push_back(static_cast<uint8_t>(value >> shift));
    }

    // Negative integers take 8 bytes (read as signed); others the fewest bytes that hold them.
    void emitInteger(int64_t value) {
        uint8_t size = value < 0 ? 8 : bytesFor(static_cast<uint64_t>(value));
        out_.push_back(integerMarker(size));
        emitUnsigned(static_cast<uint64_t>(value), size);
    }

    void emitDouble(uint8_t marker, double value) {
        out_.push_back(marker);
        emitUnsigned(bitsOf(value), 8);
    }

    void emitMarker(uint8_t kind, uint64_t length) {
        if (length < lengthFollows) {
            out_.push_back(static_cast<uint8_t>(kind | length));
            return;
        }
        out_.push_back(static_cast<uint8_t>(kind | lengthFollows));
        emitInteger(static_cast<int64_t>(length));
    }

    void emitText(const std::string& text) {
        if (isAscii(text)) {
            emitMarker(markerAscii, text.size());
            out_.insert(out_.end(), text.begin(), text.end());
            return;
        }
        units_.clear();
        for (size_t at = 0; at < text.size();) {
            int32_t codePoint = utf8::next(text, at);
            auto c = codePoint == utf8::invalid ? replacementCharacter : static_cast<uint32_t>(codePoint);
            if (c >= 0x10000) {
                units_.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
                units_.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                units_.push_back(static_cast<uint16_t>(c));
            }
        }
        emitMarker(markerUtf16, units_.size());
        for (uint16_t unit : units_) emitUnsigned(unit, 2);
    }

    void emitReferences(uint8_t kind, const Entry& entry, size_t refCount) {
        emitMarker(kind, entry.count);
        for (size_t i = 0; i < refCount; ++i) emitUnsigned(refs_[entry.firstRef + i], refSize_);
    }

    const BinaryPropertyListWriter::Options& options_;
    std::vector<Entry> entries_;
    std::vector<uint64_t> refs_;
    std::unordered_map<std::string_view, uint64_t> strings_;
    std::unordered_map<ScalarKey, uint64_t, ScalarKeyHash> scalars_;
    std::string problem_;
    Bytes out_;
    std::vector<uint16_t> units_;
    uint8_t refSize_ = 1;
};

}  // namespace

std::optional<Bytes> BinaryPropertyListWriter::write(const Value& root, std::string* problem) {
    return write(root, Options{}, problem);
}

std::optional<Bytes> BinaryPropertyListWriter::write(const Value& root, const Options& options, std::string* problem) {
    Writer writer(options);
    auto bytes = writer.write(root);
    if (!bytes && problem) *problem = writer.problem();
    return bytes;
}

}  // namespace pf
