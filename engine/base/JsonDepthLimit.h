// A RapidJSON handler that passes the reader's events on to a target (a document) and stops the parse once
// containers nest deeper than a limit, so the recursive reader never goes deeper than limit + 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include <rapidjson/rapidjson.h>

namespace engine {

template <class Target> class JsonDepthLimit {
public:
    JsonDepthLimit(Target& target, size_t limit, bool& tooDeep) : target(target), limit(limit), tooDeep(tooDeep) {}

    bool Null() { return target.Null(); }
    bool Bool(bool b) { return target.Bool(b); }
    bool Int(int i) { return target.Int(i); }
    bool Uint(unsigned u) { return target.Uint(u); }
    bool Int64(int64_t i) { return target.Int64(i); }
    bool Uint64(uint64_t u) { return target.Uint64(u); }
    bool Double(double d) { return target.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return target.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return target.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return target.Key(s, n, copy); }
    bool StartObject() { return open() && target.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth;
        return target.EndObject(members);
    }
    bool StartArray() { return open() && target.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth;
        return target.EndArray(elements);
    }

private:
    bool open() {
        if (++depth > limit) {
            tooDeep = true;
            return false;
        }
        return true;
    }

    Target& target;
    size_t limit;
    bool& tooDeep;
    size_t depth = 0;
};

} // namespace engine
