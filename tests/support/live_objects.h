#pragma once
// Every live QObject of the process, followed through Qt's object hooks (qtHookData: each
// QObject constructor and destructor reports its object), and the timers the main thread's
// event dispatcher holds for them: QTimer, QBasicTimer and startTimer alike, including the
// timers of objects that belong to no widget tree. Install the hooks before the objects to be
// followed are made.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <unordered_set>

QT_BEGIN_NAMESPACE
// Qt's hook table for tools that follow objects (index 3: a QObject was made, 4: it is going).
extern Q_CORE_EXPORT quintptr qtHookData[];
QT_END_NAMESPACE

namespace keyquill::test {

namespace live_objects_detail {
inline QMutex mutex;
inline std::unordered_set<QObject*>& objects() {
    static auto* objects = new std::unordered_set<QObject*>; // outlives every QObject
    return *objects;
}
inline void added(QObject* o) {
    QMutexLocker lock(&mutex);
    objects().insert(o);
}
inline void removed(QObject* o) {
    QMutexLocker lock(&mutex);
    objects().erase(o);
}
} // namespace live_objects_detail

// Follows every QObject made from now on; false when this Qt has no object hooks.
inline bool installObjectHooks() {
    constexpr int addHook = 3, removeHook = 4;
    if (qtHookData[1] <= quintptr(removeHook))
        return false;
    qtHookData[addHook] = reinterpret_cast<quintptr>(&live_objects_detail::added);
    qtHookData[removeHook] = reinterpret_cast<quintptr>(&live_objects_detail::removed);
    return true;
}

inline qsizetype liveObjectCount() {
    QMutexLocker lock(&live_objects_detail::mutex);
    return qsizetype(live_objects_detail::objects().size());
}

// The live objects of class T (or derived from it).
template <class T> QList<T*> liveObjectsOf() {
    QList<T*> found;
    QMutexLocker lock(&live_objects_detail::mutex);
    for (QObject* o : live_objects_detail::objects())
        if (T* t = qobject_cast<T*>(o))
            found << t;
    return found;
}

// The live objects by class (and by the class of their parent), to name what a growing count
// is made of. Read when no object is being made or destroyed.
inline QMap<QString, int> liveObjectClasses() {
    QMutexLocker lock(&live_objects_detail::mutex);
    QMap<QString, int> classes;
    for (const QObject* o : live_objects_detail::objects()) {
        QString name = QString::fromLatin1(o->metaObject()->className());
        if (const QObject* parent = o->parent())
            name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
        ++classes[name];
    }
    return classes;
}

// Timers the main thread holds, by the class of the object that owns them ("Class in Parent").
inline QMap<QString, int> registeredTimers() {
    QMap<QString, int> byClass;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    QMutexLocker lock(&live_objects_detail::mutex);
    for (QObject* o : live_objects_detail::objects()) {
        if (o->thread() != qApp->thread())
            continue;
        if (const auto n = dispatcher->registeredTimers(o).size()) {
            QString name = QString::fromLatin1(o->metaObject()->className());
            if (!o->objectName().isEmpty())
                name += u'"' + o->objectName() + u'"';
            if (o->parent())
                name += QStringLiteral(" in ") +
                        QString::fromLatin1(o->parent()->metaObject()->className());
            byClass[name] += int(n);
        }
    }
    return byClass;
}

inline int total(const QMap<QString, int>& byClass) {
    int n = 0;
    for (int v : byClass)
        n += v;
    return n;
}

// What `now` counts beyond `baseline` (timers or objects by class), as "Class ×n" items.
inline QString countsAbove(const QMap<QString, int>& now, const QMap<QString, int>& baseline) {
    QStringList items;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (const int extra = it.value() - baseline.value(it.key()); extra > 0)
            items << QStringLiteral("%1 ×%2").arg(it.key()).arg(extra);
    return items.join(QStringLiteral(", "));
}

} // namespace keyquill::test
