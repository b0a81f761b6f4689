#pragma once
// Work arrays of the host's geometry that are kept by each thread between
// calls. Sketches are analysed on every check and every extrusion; arrays for
// a sketch of many figures taken fresh from the system each time cost a page
// fault for every page they touch, while arrays kept from an earlier call cost
// nothing but their memory.

#include <cstddef>
#include <utility>
#include <vector>

namespace TorvaneX {

// A work array borrowed from the calling thread's pool and handed back to it
// when it goes out of scope, emptied but with its room. A thread keeps at most
// KeptPerType arrays of each element type, so what stays with it is about the
// work memory of its largest analysis.
template <class T>
class TWork : public std::vector<T> {
public:
    TWork()
    {
        auto& pool = Pool();
        if (!pool.empty()) {
            this->swap(pool.back());
            pool.pop_back();
        }
    }
    explicit TWork(std::size_t count, const T& value = T()) : TWork() { this->assign(count, value); }
    TWork(TWork&&) noexcept = default;
    TWork(const TWork&) = delete;
    TWork& operator=(const TWork&) = delete;
    TWork& operator=(TWork&&) = delete;
    ~TWork()
    {
        auto& pool = Pool();
        if (this->capacity() == 0 || pool.size() >= KeptPerType) return;
        this->clear();
        pool.push_back(std::move(static_cast<std::vector<T>&>(*this)));
    }

private:
    static constexpr std::size_t KeptPerType = 16;
    static std::vector<std::vector<T>>& Pool()
    {
        // room for every kept array at once, so that handing one back never allocates
        thread_local std::vector<std::vector<T>> pool = [] {
            std::vector<std::vector<T>> p;
            p.reserve(KeptPerType);
            return p;
        }();
        return pool;
    }
};

}  // namespace TorvaneX
