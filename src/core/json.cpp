#include "core/json.h"

#include <deque>
#include <memory>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace orlu {
namespace {

// Builds the value from the parser's events with each key appended in order. nlohmann's own
// builder looks every key up in the ordered object first, which makes an object of n keys
// cost n² comparisons (100,000 keys: most of a minute). Here an object's members gather in
// a plain list, a repeated key is found through an index once the object has more than a
// few keys, and the ordered object is made once, when it closes. A repeated key keeps its
// first place and takes the later value, as with nlohmann's builder.
class OrderedBuilder {
public:
    Json root;

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(Json(value)); }
    bool string(Json::string_t& value) { return place(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }
    bool start_object(size_t) { return open(true); }
    bool key(Json::string_t& key) {
        frames_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(size_t) { return open(false); }
    bool end_array() { return close(); }
    bool parse_error(size_t, const std::string&, const Json::exception&) { return false; }

private:
    static constexpr size_t INDEX_FROM = 16;        // keys; below this a scan is cheaper
    static constexpr size_t CANDIDATE = SIZE_MAX;   // stands for the key being placed

    struct Frame;
    struct KeyHash {
        const Frame* frame;
        size_t operator()(size_t position) const { return std::hash<std::string>{}(frame->name(position)); }
    };
    struct KeyEqual {
        const Frame* frame;
        bool operator()(size_t a, size_t b) const { return frame->name(a) == frame->name(b); }
    };
    struct Frame {
        Json* value;
        bool object;
        std::vector<std::pair<std::string, Json>> members;
        std::string key;
        std::unordered_set<size_t, KeyHash, KeyEqual> index;

        Frame(Json* value, bool object) : value(value), object(object), index(0, KeyHash{this}, KeyEqual{this}) {}
        Frame(const Frame&) = delete;
        const std::string& name(size_t position) const { return position == CANDIDATE ? key : members[position].first; }

        std::optional<size_t> find() const {
            if (!index.empty()) {
                auto found = index.find(CANDIDATE);
                return found == index.end() ? std::nullopt : std::optional<size_t>(*found);
            }
            for (size_t i = 0; i < members.size(); ++i)
                if (members[i].first == key) return i;
            return std::nullopt;
        }
    };
    std::deque<Frame> frames_; // a deque: the index's functions hold their frame's address

    // Where a value goes. A container's place stays put while its children are read: its
    // parent gets nothing new until it is closed.
    Json* store(Json value) {
        if (frames_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& frame = frames_.back();
        if (!frame.object) {
            auto& items = frame.value->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        if (auto position = frame.find()) {
            Json& member = frame.members[*position].second;
            member = std::move(value);
            return &member;
        }
        frame.members.emplace_back(std::move(frame.key), std::move(value));
        size_t added = frame.members.size() - 1;
        if (!frame.index.empty()) {
            frame.index.insert(added);
        } else if (frame.members.size() >= INDEX_FROM) {
            for (size_t i = 0; i < frame.members.size(); ++i) frame.index.insert(i);
        }
        return &frame.members.back().second;
    }

    bool place(Json value) {
        store(std::move(value));
        return true;
    }
    bool open(bool object) {
        if (frames_.size() >= static_cast<size_t>(JSON_MAX_DEPTH)) return false;
        Json* slot = store(object ? Json(nullptr) : Json::array());
        frames_.emplace_back(slot, object);
        return true;
    }
    bool close() {
        Frame& frame = frames_.back();
        if (frame.object) {
            Json object = Json::object();
            auto& members = object.get_ref<Json::object_t&>();
            members.reserve(frame.members.size());
            for (auto& [key, value] : frame.members) members.Container::emplace_back(std::move(key), std::move(value));
            *frame.value = std::move(object);
        }
        frames_.pop_back();
        return true;
    }
};

} // namespace

std::string_view skip_boms(std::string_view text) {
    while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

std::optional<Json> parse_json(std::string_view text) {
    text = skip_boms(text);
    // nlohmann's reader takes a NUL byte for the end of the input, so that a value, a NUL
    // and anything at all would pass; a raw NUL is never part of JSON text.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    OrderedBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return std::move(builder.root);
}

std::optional<Json> parse_json_prefix(std::string_view text, size_t* consumed) {
    std::string_view body = skip_boms(text);
    size_t bom_bytes = text.size() - body.size();
    std::istringstream stream{std::string(body)};
    OrderedBuilder builder;
    bool parsed = false;
    try {
        parsed = Json::sax_parse(stream, &builder, nlohmann::detail::input_format_t::json, /*strict=*/false);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    if (!parsed) return std::nullopt;
    if (consumed) {
        stream.clear();
        auto position = stream.tellg();
        *consumed = bom_bytes + (position < 0 ? body.size() : static_cast<size_t>(position));
    }
    return std::move(builder.root);
}

bool remove_key_swap(Json& object, std::string_view key) {
    if (!object.is_object()) return false;
    auto found = object.find(key);
    if (found == object.end()) return false;
    size_t index = static_cast<size_t>(std::distance(object.begin(), found));
    size_t last = object.size() - 1;
    if (index == last) {
        object.erase(found);
        return true;
    }
    // The object is a vector of pairs whose keys are const: the freed pair is rebuilt in place
    // from the last one, which then goes, so that the removal stays linear in the keys (the
    // lookup); rebuilding the object through operator[] would search it once for every key.
    using Pair = Json::object_t::value_type;
    Json::object_t::Container& pairs = object.get_ref<Json::object_t&>();
    Pair& freed = pairs[index];
    Pair& moved = pairs[last];
    std::string moved_key = moved.first;
    Json value = std::move(moved.second);
    std::destroy_at(&freed);
    std::construct_at(&freed, std::move(moved_key), std::move(value));
    pairs.pop_back();
    return true;
}

std::string dump_compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string dump_pretty(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

std::optional<std::string> json_string(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<double> json_number(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

std::optional<bool> json_bool(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

} // namespace orlu
