/*
 * Words the message for a failed allocation: the object's dimensions, its planes and the total,
 * with amounts in binary units and a decimal comma.
 */
#include "engine/core/memory_need.h"

#include <cstdio>

namespace sv {

namespace {

// Russian plural by the last digits: 1 and 21 take "плоскость", 2 to 4 and 22 "плоскости", 5, 11
// to 14 and 111 "плоскостей".
const char* planesWord(int n)
{
    const int last = n % 10, lastTwo = n % 100;
    if (last == 1 && lastTwo != 11) return "плоскость";
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return "плоскости";
    return "плоскостей";
}

}  // namespace

std::string memoryAmountText(double bytes)
{
    char amount[64];
    if (bytes >= 1024.0 * 1024.0 * 1024.0)
        std::snprintf(amount, sizeof amount, "%.1f ГБ", bytes / (1024.0 * 1024.0 * 1024.0));
    else
        std::snprintf(amount, sizeof amount, "%.0f МБ", bytes / (1024.0 * 1024.0) < 1.0 ? 1.0 : bytes / (1024.0 * 1024.0));
    std::string a = amount;
    for (char& c : a)
        if (c == '.') c = ',';
    return a;
}

std::string outOfMemoryText(const MemoryNeed& need)
{
    std::string text = "Не хватило памяти: команда не выполнена, объект остался прежним.";
    // With any dimension unset there is no size to report, so the general sentence stands alone.
    if (!need.known()) return text;
    text += "\nОбъекту нужно " + memoryAmountText(static_cast<double>(need.bytes())) + ": " + std::to_string(need.width) +
            " × " + std::to_string(need.height) + " точек × " + std::to_string(need.planes) + " " +
            planesWord(need.planes) + " по 4 байта.";
    return text;
}

}  // namespace sv
