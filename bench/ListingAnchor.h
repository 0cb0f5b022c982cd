#pragma once
// The anchors of the benchmarks that read listing answers do the work a reader of one must do,
// each step with its library and nothing of the client's:
//   - libxml2's streaming (SAX2) parse keeping, of every "Contents" element of the namespace,
//     the text of the first child of each name a listing record reads, in plain entries of
//     texts (numbers left as text), freed with the entries;
//   - ICU sort keys of the rows' names, made once per row, by the locale's collator;
//   - the RFC 1123 dates of the rows read by their fixed places, once per row.

#include <unicode/coll.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvbench {

// The names a listing record reads from a "Contents" element.
enum class ListingField : uint8_t { name, lastModified, other };

class ListingTexts {
public:
    struct Field {
        uint32_t entry;
        uint8_t slot;  // among the names a listing record reads
        std::string text;
    };

    size_t entries() const { return entries_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The text of each entry's field of that kind ("" when the entry has none).
    std::vector<std::string_view> column(ListingField kind) const;

    // Nothing when the answer is not well-formed XML.
    static std::optional<ListingTexts> read(std::string_view answer, const std::string& serverNamespace);

private:
    friend class ListingTextsCollector;
    size_t entries_ = 0;
    std::vector<Field> fields_;
};

// The locale's collator (case told apart or not), made once; a key per text.
class IcuSortKeys {
public:
    IcuSortKeys(const std::string& localeId, bool ignoreCase);
    ~IcuSortKeys();
    // The key of the text, lower-cased first when asked.
    std::string key(std::string_view utf8, bool lowerCased) const;

private:
    std::unique_ptr<icu::Collator> collator_;
};

// Seconds since 1970 of "Sun, 06 Nov 1994 08:49:37 GMT"; nothing for any other form.
std::optional<int64_t> rfc1123Seconds(std::string_view text);

// The order of the keys, ascending, equal keys in their first order.
template <class Key>
std::vector<size_t> stableOrder(const std::vector<Key>& keys);

}  // namespace qvbench

#include <algorithm>
#include <numeric>

template <class Key>
std::vector<size_t> qvbench::stableOrder(const std::vector<Key>& keys) {
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}
