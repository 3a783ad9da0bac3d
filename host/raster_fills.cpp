// Qt 6.4's raster engine cuts every fill of more than about 96 lines (a card, a gradient, a glyph
// run, a scaled image) into segments, hands them to the global thread pool and waits until they
// are done. For this program's fills the hand-over costs more than the fill: waking the pool's
// threads took some 10 % of the CPU time of the start-up, and the GUI thread only waited
// meanwhile. This definition of the pool's entry point comes before Qt Core's in the program's
// lookup order (the program defines it; the libraries only use it): work handed over by Qt GUI
// on the GUI thread runs right there, in order, and everything else goes to the pool as before.
// Qt GUI hands over nothing but such split-up loops that wait for their parts, so running the
// parts in place changes no result.
#include "raster_fills.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace keyquill::detail {
std::atomic<int> rasterWorkRunInPlace{0};
} // namespace keyquill::detail

namespace {

using Start = void (*)(QThreadPool*, std::function<void()>, int);

// Qt Core's own definition.
Start poolStart() {
    static const Start start =
        reinterpret_cast<Start>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
    return start;
}

// The addresses Qt GUI is loaded at, found once. A look-up per call (dladdr) would scan the
// library's symbols each time: with a few hundred fills per frame that was a millisecond or two.
struct Span {
    std::uintptr_t begin = 0, end = 0;
};

Span qtGuiSpan() {
    struct Search {
        std::uintptr_t known; // an address in Qt GUI
        Span span;
    } search{reinterpret_cast<std::uintptr_t>(&QGuiApplication::primaryScreen), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto* search = static_cast<Search*>(data);
            Span span{UINTPTR_MAX, 0};
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = object->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                const std::uintptr_t begin = object->dlpi_addr + header.p_vaddr;
                span.begin = std::min(span.begin, begin);
                span.end = std::max(span.end, std::uintptr_t(begin + header.p_memsz));
            }
            if (search->known < span.begin || search->known >= span.end)
                return 0;
            search->span = span;
            return 1;
        },
        &search);
    return search.span;
}

// Whether `code` lies in Qt GUI.
bool inQtGui(const void* code) {
    static const Span gui = qtGuiSpan();
    const auto address = reinterpret_cast<std::uintptr_t>(code);
    return address >= gui.begin && address < gui.end;
}

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    const Start start = poolStart();
    if (!start || (onGuiThread() && inQtGui(__builtin_return_address(0)))) {
        ++keyquill::detail::rasterWorkRunInPlace;
        functionToRun();
        return;
    }
    start(this, std::move(functionToRun), priority);
}
