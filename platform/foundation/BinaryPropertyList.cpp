/*
 * Turns the bytes of a binary property list into a tree of Values. The trailer at the end is read
 * first, because it gives the integer sizes, the offset table and the top object's number, which
 * the other steps rely on. From the top object the reader follows object numbers through the
 * offset table, and arrays and dictionaries come back to `object` for their contents. Damage met
 * anywhere on the way makes the whole read return nullopt; there are no partial results. Limits on
 * depth and on values made, and a mark on each object being read, keep the recursion finite.
 */
#include "platform/foundation/BinaryPropertyList.h"

#include "platform/foundation/Utf8.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pf {
namespace {

constexpr size_t headerSize = 8;
constexpr size_t trailerSize = 32;

// Holds a reference to the bytes, so they must outlive it. The count of values made is not reset,
// so one reader serves one read.
class Reader {
public:
    explicit Reader(const Bytes& data) : data_(data) {}

    std::optional<Value> read() {
        if (!readTrailer()) return std::nullopt;
        return object(topObject_, 0);
    }

private:
    // Big-endian unsigned integer of `size` bytes at `offset`, or nullopt when out of bounds.
    std::optional<uint64_t> bigEndian(uint64_t offset, size_t size) const {
        // The offset is compared with the size first, so the subtraction after it cannot wrap
        // below zero.
        if (size == 0 || size > 8 || offset > data_.size() || data_.size() - offset < size) return std::nullopt;
        uint64_t value = 0;
        // The first byte ends up highest: 0x01 0x02 gives 258.
        for (size_t i = 0; i < size; ++i) value = (value << 8) | data_[static_cast<size_t>(offset) + i];
        return value;
    }

    bool readTrailer() {
        if (data_.size() < headerSize + trailerSize) return false;
        size_t trailer = data_.size() - trailerSize;
        // Within the 32-byte trailer, bytes 6 and 7 hold the two integer sizes, followed from byte
        // 8 by three 8-byte numbers: object count, top object and table offset.
        offsetSize_ = data_[trailer + 6];
        referenceSize_ = data_[trailer + 7];
        auto count = bigEndian(trailer + 8, 8);
        auto top = bigEndian(trailer + 16, 8);
        auto table = bigEndian(trailer + 24, 8);
        if (!count || !top || !table) return false;
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8) return false;
        if (*count == 0 || *top >= *count || *table < headerSize || *table > trailer) return false;
        // Dividing avoids the overflow that count times size could have. With the table at 50, the
        // trailer at 60 and 2-byte offsets there is room for 5 objects, so a count of 6 is
        // refused. This also ties the size of onPath_ to the size of the data.
        if ((trailer - *table) / offsetSize_ < *count) return false;
        objectCount_ = *count;
        topObject_ = *top;
        offsetTable_ = *table;
        onPath_.assign(static_cast<size_t>(objectCount_), 0);
        return true;
    }

    std::optional<uint64_t> objectOffset(uint64_t index) const {
        if (index >= objectCount_) return std::nullopt;
        auto offset = bigEndian(offsetTable_ + index * offsetSize_, offsetSize_);
        // Objects lie between the header and the offset table. Callers rely on this when they read
        // the marker byte without a check of their own.
        if (!offset || *offset < headerSize || *offset >= offsetTable_) return std::nullopt;
        return offset;
    }

    // The length of a container or string: the marker's low nibble, or a following integer.
    std::optional<uint64_t> length(uint8_t info, uint64_t& cursor) const {
        // A nibble below 15 is the length itself. With 15, an integer object follows, whose own
        // low nibble gives its size as a power of two: 0x5F 0x10 0x14 is an ASCII string of length
        // 20. The cursor is moved past that integer, so the caller must use it only after this
        // call.
        if (info != 0x0F) return info;
        if (cursor >= data_.size()) return std::nullopt;
        uint8_t marker = data_[static_cast<size_t>(cursor)];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return std::nullopt;
        size_t size = size_t{1} << (marker & 0x0F);
        auto value = bigEndian(cursor + 1, size);
        cursor += 1 + size;
        return value;
    }

    bool fits(uint64_t cursor, uint64_t count, uint64_t unit) const {
        // Contents must end before the offset table. The division keeps a huge count from
        // overflowing: from 20 to a table at 50, units of 2 bytes allow a count of 15 at most.
        return unit != 0 && cursor <= offsetTable_ && count <= (offsetTable_ - cursor) / unit;
    }

    std::optional<Value> object(uint64_t index, int depth) {
        // An object is counted again at each reference to it. This bounds a small list whose
        // arrays name the same arrays many times over and would otherwise grow enormously.
        if (depth > BinaryPropertyList::maxNesting || ++valuesMade_ > BinaryPropertyList::maxValues) return std::nullopt;
        auto offset = objectOffset(index);
        if (!offset) return std::nullopt;
        // An object that contains itself would never end.
        if (onPath_[static_cast<size_t>(index)]) return std::nullopt;
        onPath_[static_cast<size_t>(index)] = 1;
        auto value = objectAt(*offset, depth);
        // Cleared once the object is done, so two siblings may share one object; only a reference
        // back to an object still being read is refused.
        onPath_[static_cast<size_t>(index)] = 0;
        return value;
    }

    std::optional<Value> objectAt(uint64_t offset, int depth) {
        // The high half of the marker picks the type; the low half is a size, a length or a
        // further choice, depending on that type.
        uint8_t marker = data_[static_cast<size_t>(offset)];
        uint8_t info = marker & 0x0F;
        uint64_t cursor = offset + 1;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08) return Value(false);
            if (marker == 0x09) return Value(true);
            return std::nullopt;  // null and fill have no Value form here
        case 0x1: return integer(info, cursor);
        case 0x2: return real(info, cursor);
        case 0x3: return date(marker, cursor);
        case 0x4: return data(info, cursor);
        case 0x5: return asciiText(info, cursor);
        case 0x6: return utf16Text(info, cursor);
        case 0x8: {
            // The size is stored less one, and bigEndian refuses more than 8 bytes. The result is
            // an ordinary integer Value, no longer distinguishable as a UID.
            auto uid = bigEndian(cursor, static_cast<size_t>(info) + 1);
            return uid ? std::optional<Value>(Value(static_cast<int64_t>(*uid))) : std::nullopt;
        }
        case 0xA: return array(info, cursor, depth);
        case 0xD: return dictionary(info, cursor, depth);
        default: return std::nullopt;
        }
    }

    std::optional<Value> integer(uint8_t info, uint64_t cursor) const {
        if (info > 4) return std::nullopt;
        // The nibble is a power of two, so 0 to 4 mean 1, 2, 4, 8 and 16 bytes.
        size_t size = size_t{1} << info;
        if (size == 16) {
            // 128-bit integers hold 64-bit values in their low half.
            auto low = bigEndian(cursor + 8, 8);
            return low ? std::optional<Value>(Value(static_cast<int64_t>(*low))) : std::nullopt;
        }
        // A single byte 0xFF gives 255, while eight of them give -1 after the cast below.
        auto value = bigEndian(cursor, size);
        if (!value) return std::nullopt;
        // 8-byte integers are signed; shorter ones unsigned.
        return Value(static_cast<int64_t>(*value));
    }

    std::optional<Value> real(uint8_t info, uint64_t cursor) const {
        if (info == 2) {
            auto bits = bigEndian(cursor, 4);
            if (!bits) return std::nullopt;
            auto narrow = static_cast<uint32_t>(*bits);
            float f = 0;
            // Copies the bit pattern instead of converting the number; bigEndian has already put
            // the bytes in the machine's order.
            std::memcpy(&f, &narrow, sizeof f);
            return Value(static_cast<double>(f));
        }
        if (info != 3) return std::nullopt;
        auto bits = bigEndian(cursor, 8);
        if (!bits) return std::nullopt;
        double d = 0;
        std::memcpy(&d, &*bits, sizeof d);
        return Value(d);
    }

    std::optional<Value> date(uint8_t marker, uint64_t cursor) const {
        if (marker != 0x33) return std::nullopt;
        auto bits = bigEndian(cursor, 8);
        if (!bits) return std::nullopt;
        double since2001 = 0;
        std::memcpy(&since2001, &*bits, sizeof since2001);
        // The stored double counts seconds from the start of 2001, while Date is built here from
        // seconds since 1970.
        return Value(Date(Date::kSecondsFrom1970To2001 + since2001));
    }

    std::optional<Value> data(uint8_t info, uint64_t cursor) const {
        auto count = length(info, cursor);
        // The range is checked before iterators are formed, since one past the end of the data
        // would already be undefined. `length` has moved the cursor to the first content byte by
        // then.
        if (!count || !fits(cursor, *count, 1)) return std::nullopt;
        auto begin = data_.begin() + static_cast<std::ptrdiff_t>(cursor);
        return Value(Bytes(begin, begin + static_cast<std::ptrdiff_t>(*count)));
    }

    std::optional<std::string> asciiString(uint8_t info, uint64_t cursor) const {
        auto count = length(info, cursor);
        if (!count || !fits(cursor, *count, 1)) return std::nullopt;
        auto begin = data_.begin() + static_cast<std::ptrdiff_t>(cursor);
        auto end = begin + static_cast<std::ptrdiff_t>(*count);
        // As the platform reads them: a byte outside ASCII makes the string (and the list) damaged.
        if (std::any_of(begin, end, [](uint8_t byte) { return byte >= 0x80; })) return std::nullopt;
        return std::string(begin, end);
    }

    std::optional<std::string> utf16String(uint8_t info, uint64_t cursor) const {
        auto count = length(info, cursor);
        // The count is in 16-bit units, not bytes, so a length of 3 needs 6 bytes. This check is
        // also why the results of bigEndian below are used without a test.
        if (!count || !fits(cursor, *count, 2)) return std::nullopt;
        std::string out;
        for (uint64_t i = 0; i < *count; ++i) {
            auto unit = static_cast<int32_t>(*bigEndian(cursor + 2 * i, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < *count) {
                auto low = static_cast<int32_t>(*bigEndian(cursor + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Joins a surrogate pair into one code point: 0xD83D and 0xDE00 give 0x10000 +
                    // 0xF400 + 0x200 = 0x1F600. The extra step of `i` skips the low half, which
                    // has been used.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            utf8::append(out, unit);  // a lone surrogate becomes U+FFFD
        }
        return out;
    }

    std::optional<Value> asciiText(uint8_t info, uint64_t cursor) const {
        auto text = asciiString(info, cursor);
        return text ? std::optional<Value>(Value(std::move(*text))) : std::nullopt;
    }

    std::optional<Value> utf16Text(uint8_t info, uint64_t cursor) const {
        auto text = utf16String(info, cursor);
        return text ? std::optional<Value>(Value(std::move(*text))) : std::nullopt;
    }

    std::optional<uint64_t> reference(uint64_t cursor, uint64_t position) const {
        // The result is an object number, to be looked up in the offset table, not a position in
        // the data.
        return bigEndian(cursor + position * referenceSize_, referenceSize_);
    }

    std::optional<Value> array(uint8_t info, uint64_t cursor, int depth) {
        auto count = length(info, cursor);
        // Passing this check before the reserve limits the count to references that the data
        // really has room for.
        if (!count || !fits(cursor, *count, referenceSize_)) return std::nullopt;
        Value::Array items;
        items.reserve(static_cast<size_t>(*count));
        for (uint64_t i = 0; i < *count; ++i) {
            auto ref = reference(cursor, i);
            auto item = ref ? object(*ref, depth + 1) : std::nullopt;
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return Value(std::move(items));
    }

    // Dictionary keys are strings, stored as objects of their own.
    std::optional<std::string> key(uint64_t index) const {
        // Keys are read directly instead of through `object`: strings refer to nothing, so they
        // need no cycle mark. They therefore miss its counting too, and `dictionary` counts them
        // itself.
        auto offset = objectOffset(index);
        if (!offset) return std::nullopt;
        uint8_t marker = data_[static_cast<size_t>(*offset)];
        if ((marker >> 4) == 0x5) return asciiString(marker & 0x0F, *offset + 1);
        if ((marker >> 4) == 0x6) return utf16String(marker & 0x0F, *offset + 1);
        return std::nullopt;
    }

    std::optional<Value> dictionary(uint8_t info, uint64_t cursor, int depth) {
        auto count = length(info, cursor);
        // The first bound keeps the doubled count from wrapping around and passing as a small one.
        if (!count || *count > UINT64_MAX / 2 || !fits(cursor, *count * 2, referenceSize_)) return std::nullopt;
        Value::Dictionary dict;
        for (uint64_t i = 0; i < *count; ++i) {
            auto keyRef = reference(cursor, i);
            // All key references come first, then all value references: with 3 entries, entry 1
            // has its key at place 1 and its value at place 4.
            auto valueRef = reference(cursor, *count + i);
            if (!keyRef || !valueRef) return std::nullopt;
            auto name = key(*keyRef);
            if (!name || ++valuesMade_ > BinaryPropertyList::maxValues) return std::nullopt;
            auto item = object(*valueRef, depth + 1);
            if (!item) return std::nullopt;
            // When a key occurs twice, the later entry replaces the earlier one.
            dict.insert_or_assign(std::move(*name), std::move(*item));
        }
        return std::optional<Value>(std::in_place, std::move(dict));
    }

    const Bytes& data_;
    uint8_t offsetSize_ = 0;
    uint8_t referenceSize_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t topObject_ = 0;
    uint64_t offsetTable_ = 0;
    std::vector<uint8_t> onPath_;  // 1 while the object is being read (cycle check)
    size_t valuesMade_ = 0;
};

}  // namespace

bool BinaryPropertyList::looksBinary(const Bytes& data) {
    // The length is tested first, as memcmp reads all eight bytes. They include the version
    // digits, so a list marked other than "00" is not accepted.
    return data.size() >= headerSize && std::memcmp(data.data(), "bplist00", headerSize) == 0;
}

std::optional<Value> BinaryPropertyList::read(const Bytes& data) {
    if (!looksBinary(data)) return std::nullopt;
    return Reader(data).read();
}

}  // namespace pf
