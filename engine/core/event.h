// Ordered multicast events: subscribing twice calls twice, unsubscribing removes one occurrence,
// raising an empty event does nothing.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace engine {

// Handlers are std::function and cannot be compared, so a subscription is named by the token Add returns.
// Raising visits the handlers present when it began; handlers added meanwhile wait for the next raise, and
// removals during a raise take effect at once but are compacted afterwards (a deque keeps the running
// handler in place while others are added).
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::size_t;

    Token Add(Handler handler) {
        Token token = ++_nextToken;
        _entries.push_back({token, std::move(handler)});
        ++_live;
        return token;
    }
    // Removes one occurrence; an unknown token is ignored.
    void Remove(Token token) {
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].token != token) continue;
            --_live;
            if (_raising > 0) {
                _entries[i].token = 0;
                _dirty = true;
            } else {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }
    void Clear() {
        if (_raising > 0) {
            for (Entry& e : _entries) e.token = 0;
            _dirty = true;
        } else {
            _entries.clear();
        }
        _live = 0;
    }
    bool Empty() const { return _live == 0; }
    std::size_t Count() const { return _live; }

    void Invoke(Args... args) {
        if (_live == 0) return;
        ++_raising;
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_entries[i].token == 0) continue;
            _entries[i].handler(args...);
        }
        if (--_raising == 0 && _dirty) {
            _dirty = false;
            for (std::size_t i = _entries.size(); i-- > 0;)
                if (_entries[i].token == 0) _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

private:
    struct Entry {
        Token token;  // 0 once removed during a raise
        Handler handler;
    };
    std::deque<Entry> _entries;
    std::size_t _live = 0;
    Token _nextToken = 0;
    int _raising = 0;
    bool _dirty = false;
};

}  // namespace engine
