// The C++ runtime's throw, for the lab's builds. The compiler's libc++abi
// for WebAssembly was built without exceptions, so a program that can throw
// (std::vector::at, std::stoi, even push_back) would not link. Here a throw
// ends the program as an uncaught exception ends it in a terminal, with
// libc++abi's words, and says why no catch could take it.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace {
// The standard's exception classes, all derived from std::exception: their
// what() may be called. Other types are named only: without the ABI's
// type walk, nothing safe says whether they derive from it.
const char *const standard[] = {
    "std::exception",          "std::logic_error",       "std::domain_error",
    "std::invalid_argument",   "std::length_error",      "std::out_of_range",
    "std::runtime_error",      "std::range_error",       "std::overflow_error",
    "std::underflow_error",    "std::bad_alloc",         "std::bad_array_new_length",
    "std::bad_cast",           "std::bad_typeid",        "std::bad_optional_access",
    "std::bad_variant_access", "std::bad_function_call", "std::bad_any_cast",
    "std::ios_base::failure",  "std::system_error",      "std::future_error",
    "std::regex_error",        "std::bad_weak_ptr",      "std::bad_exception",
};

bool isStandard(const char *name)
{
    for (const char *s : standard) {
        if (std::strcmp(s, name) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" {
// libc++abi's, declared here: <cxxabi.h> declares the throw without
// [[noreturn]] on WebAssembly.
char *__cxa_demangle(const char *name, char *buffer, std::size_t *length, int *status);

void *__cxa_allocate_exception(std::size_t size) noexcept
{
    void *object = std::malloc(size);
    if (object == nullptr) {
        std::abort();
    }
    return object;
}

void __cxa_free_exception(void *object) noexcept
{
    std::free(object);
}

// On WebAssembly the destructor returns its object.
[[noreturn]] void __cxa_throw(void *object, std::type_info *type, void *(*)(void *))
{
    int status = 0;
    char *demangled = __cxa_demangle(type->name(), nullptr, nullptr, &status);
    const char *name = status == 0 ? demangled : type->name();
    std::fflush(stdout);
    if (isStandard(name)) {
        std::fprintf(stderr, "libc++abi: terminating due to uncaught exception of type %s: %s\n",
                     name, static_cast<std::exception *>(object)->what());
    } else {
        std::fprintf(stderr, "libc++abi: terminating due to uncaught exception of type %s\n", name);
    }
    std::fprintf(stderr,
                 "(In this lab every throw ends the program: its C++ library for WebAssembly is "
                 "built without exception handling, so no catch can take it.)\n");
    std::abort();
}

[[noreturn]] void __cxa_rethrow()
{
    std::fprintf(stderr, "libc++abi: terminating: a throw; with no exception to rethrow here\n");
    std::abort();
}
}
