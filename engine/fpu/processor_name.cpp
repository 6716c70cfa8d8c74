/*
 * Builds a one-line description of the processor, on x86 from the CPUID instruction and elsewhere
 * from the compiler's target macros. On x86 the vendor and the version numbers are read directly,
 * and the brand text goes in front of them, or a plain "x86" when there is none.
 */
#include "engine/fpu/processor_name.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

#include <cstring>
#endif

namespace merivo {

#if defined(__x86_64__) || defined(__i386__)

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string BrandString() {
    unsigned registers[4] = {};
    // The highest extended leaf comes back in eax; the brand needs the leaves 0x80000002 to
    // 0x80000004, which give 16 bytes each.
    if (__get_cpuid(0x80000000u, &registers[0], &registers[1], &registers[2], &registers[3]) == 0 ||
        registers[0] < 0x80000004u) {
        return {};
    }
    // Three leaves fill 48 bytes; the last one stays zero and ends the string.
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002u + leaf, &registers[0], &registers[1], &registers[2], &registers[3]);
        std::memcpy(brand + std::size_t{16} * leaf, registers, sizeof registers);
    }
    return Trimmed(brand);
}

}  // namespace

std::string ProcessorName() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    char vendor[13] = {};
    __get_cpuid(0, &eax, &ebx, &ecx, &edx);
    // The vendor's twelve letters lie in the order ebx, edx, ecx.
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    // The displayed family and model add the extended fields.
    unsigned family = (eax >> 8) & 0xF;
    unsigned model = (eax >> 4) & 0xF;
    // For example, base family 15 with extended family 11 gives 26; base model 2 with extended
    // model 1 gives 18.
    if (family == 0xF) family += (eax >> 20) & 0xFF;
    if (family >= 6) model |= ((eax >> 16) & 0xF) << 4;
    const std::string brand = BrandString();
    return (brand.empty() ? std::string("x86") : brand) + " (" + vendor + " family " + std::to_string(family) +
           " model " + std::to_string(model) + " stepping " + std::to_string(eax & 0xF) + ")";
}

#else

std::string ProcessorName() {
#if defined(__aarch64__)
    return "AArch64";
#elif defined(__arm__)
    return "ARM";
#elif defined(__wasm__)
    return "WebAssembly";
#elif defined(__riscv)
    return "RISC-V";
#else
    return "a processor without an x87 unit";
#endif
}

#endif

}  // namespace merivo
