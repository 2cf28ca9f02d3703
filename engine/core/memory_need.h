#pragma once
// Running out of memory is a refusal like any other: the command stops, the user reads how much
// memory the object needs, and the object stays as it was. The passes let std::bad_alloc go up;
// the places that know the object turn it into OutOfMemory, which carries what the object needs,
// and the window and the command-line tool both print `outOfMemoryText` for it.
#include <cstdint>
#include <new>
#include <string>
#include <utility>

namespace sv {

// Memory of an object as width × height × planes of four bytes a pixel.
struct MemoryNeed {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    std::int64_t bytes() const { return width * height * planes * 4; }
    bool known() const { return width > 0 && height > 0 && planes > 0; }
};

// "Не хватило памяти: …" with the object's size, planes and the total in gigabytes or megabytes.
std::string outOfMemoryText(const MemoryNeed& need);
// An amount of memory as the texts give it: "6,2 ГБ", "80 МБ" (at least 1 МБ).
std::string memoryAmountText(double bytes);

class OutOfMemory : public std::bad_alloc {
public:
    explicit OutOfMemory(const MemoryNeed& need) : need_(need), text_(outOfMemoryText(need)) {}
    const char* what() const noexcept override { return text_.c_str(); }
    const MemoryNeed& need() const noexcept { return need_; }

private:
    MemoryNeed need_;
    std::string text_;
};

// Runs f(); a std::bad_alloc out of it leaves as OutOfMemory(need), one that already says what
// is needed as it is.
template <class F>
decltype(auto) withMemoryNeed(const MemoryNeed& need, F&& f)
{
    try {
        return std::forward<F>(f)();
    } catch (const OutOfMemory&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(need);
    }
}

}  // namespace sv
