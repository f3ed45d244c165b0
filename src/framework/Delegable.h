#pragma once
// Delegable<T>: an ordered list of named listeners, none owned. A listener is listed once, under
// the name it was first added with. Main thread only.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

template <class T> class Delegable {
public:
    virtual ~Delegable() = default;

    // Appends the listener unless it is already listed (then nothing changes).
    virtual void addDelegate(T* delegate, const std::string& name)
    {
        if (delegate && !hasDelegate(delegate))
            delegates.emplace_back(name, delegate);
    }
    // Removes its entry; the rest keep their order.
    virtual void removeDelegate(T* delegate)
    {
        delegates.erase(std::remove_if(delegates.begin(), delegates.end(),
                                       [delegate](const Entry& entry) { return entry.second == delegate; }),
                        delegates.end());
    }
    bool hasDelegate(T* delegate) const
    {
        return std::any_of(delegates.begin(), delegates.end(),
                           [delegate](const Entry& entry) { return entry.second == delegate; });
    }

protected:
    using Entry = std::pair<std::string, T*>;

    // Calls f on every listener in list order. A listener may remove itself (or others) while it
    // hears: each is asked from a copy of the list, and only while it is still listed.
    template <class F> void forEachDelegate(F f)
    {
        const std::vector<Entry> listeners = delegates;
        for (const Entry& entry : listeners)
            if (hasDelegate(entry.second))
                f(entry.second);
    }

    std::vector<Entry> delegates;
};
