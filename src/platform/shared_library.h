#pragma once
// A group of system libraries opened when first needed instead of at program
// start. libmpv, FFmpeg, libheif, LibRaw and librsvg pull in some two hundred
// libraries between them; loading and relocating those before main() costs more
// than the whole first photo, and the first photo of a launch needs none of them.
//
// The program compiles against each library's own header and reaches its
// functions through a table of pointers typed from those prototypes:
//
//     #define MPV_FUNCTIONS(F) F(mpv_create) F(mpv_initialize)
//     GLIMRA_FUNCTION_TABLE(Mpv, MPV_FUNCTIONS);
//     const Mpv* mpv = loadFunctions<Mpv>({"libmpv.so.2"}, "videos cannot play");
//     mpv->mpv_create();
//
// A library that cannot be loaded leaves its feature unavailable (the file reads
// as unreadable, the video fails to play) and says why once on standard error;
// the program itself still starts.

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace glimra {

class SharedLibrary {
public:
    // Opens every name (sonames, as the linker would look them up); the group is
    // loaded only when all of them are. Handles are kept for the program's life.
    SharedLibrary(std::initializer_list<const char*> names);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isLoaded() const { return m_error.isEmpty(); }
    // The loader's reason when a library or a symbol is missing.
    const QString& errorString() const { return m_error; }
    // The names asked for, joined by commas, for messages.
    QString names() const;

    // Looks the symbol up in the group's libraries in order; false (and the
    // pointer null) when none has it, with the reason in errorString().
    template <typename Function>
    bool resolve(Function*& function, const char* name) const {
        function = reinterpret_cast<Function*>(address(name));
        return function != nullptr;
    }

private:
    void* address(const char* name) const;

    std::vector<const char*> m_names;
    std::vector<void*> m_handles;
    mutable QString m_error;
};

// Tells standard error, once per group, which library is missing and what
// stops working without it.
void reportMissingLibrary(const SharedLibrary& library, const char* loss);

// Keeps a group loaded for the life of the process (its functions stay valid),
// with the table of its functions, both held where leak checkers see they are
// still in use, whether or not the caller keeps the table's address.
void keepLoaded(std::unique_ptr<SharedLibrary> library, std::shared_ptr<const void> table);

// Loads the group and a table of its functions; null when any library or
// function is missing, after telling standard error what stops working (`loss`,
// as in "videos cannot play"). Call once per table and keep the result.
template <typename Table>
const Table* loadFunctions(std::initializer_list<const char*> names, const char* loss) {
    auto library = std::make_unique<SharedLibrary>(names);
    auto table = std::make_unique<Table>();
    if (!library->isLoaded() || !table->resolve(*library)) {
        reportMissingLibrary(*library, loss);
        return nullptr;
    }
    const Table* kept = table.get();
    keepLoaded(std::move(library), std::shared_ptr<const Table>(std::move(table)));
    return kept;
}

}  // namespace glimra

// A table of the functions LIST names (LIST(F) expands F(name) for each), each
// typed from the library's own prototype, with the resolve() loadFunctions needs.
#define GLIMRA_FUNCTION_TABLE(Table, LIST)                     \
    struct Table {                                             \
        LIST(GLIMRA_FUNCTION_POINTER)                          \
        bool resolve(const ::glimra::SharedLibrary& library) { \
            bool ok = true;                                    \
            LIST(GLIMRA_RESOLVE_FUNCTION)                      \
            return ok;                                         \
        }                                                      \
    }
#define GLIMRA_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define GLIMRA_RESOLVE_FUNCTION(name) ok = library.resolve(name, #name) && ok;
