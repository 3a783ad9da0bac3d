/*
 * Checks what the user-data channel answers for reading the home folder, exporting text to a file
 * and importing it back. Most tests hand the channel a scripted panel object, call handle() with a
 * method name and argument, wait for the future, and then compare the result and the files on
 * disk. The scripted panels are shared between test and channel, so a test can change the next
 * answer or read the counters while the channel lives. One test goes through the messenger by
 * channel name instead, and the last drives real Qt dialogs with key presses.
 */
#include "user_data_channel.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace keyquill;

namespace {

// Panels that answer as the test says and count how often they were shown.
class ScriptedPanels final : public FilePanels {
public:
    // Empty stands for a cancelled panel, which is also the default; a path stands for the chosen
    // file.
    std::optional<QString> answer;
    // The counters let a test prove that a call was answered without showing a panel, not just
    // that it failed.
    int saves = 0, opens = 0;
    QString proposedName;
    // Only compared with the test's window, never dereferenced.
    QWidget* shownOn = nullptr;

    // The future is finished before it is returned, with a copy of `answer` taken at this moment.
    // Changing `answer` later therefore affects the next call only.
    QFuture<std::optional<QString>> chooseSaveFile(QWidget* window, const QString& name) override {
        ++saves;
        proposedName = name;
        shownOn = window;
        return QtFuture::makeReadyFuture(answer);
    }
    QFuture<std::optional<QString>> chooseOpenFile(QWidget* window) override {
        ++opens;
        shownOn = window;
        return QtFuture::makeReadyFuture(answer);
    }
};

// Turns the event loop until the future finishes, since an answer may depend on events such as a
// dialog closing. After 10 seconds it aborts the whole run: QVERIFY cannot be used here, because
// it returns without a value and this function has to return one.
MethodResult await(QFuture<MethodResult> future) {
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("no answer");
    return future.result();
}

// The marker text keeps a missing file apart from an empty one, so comparing contents also checks
// that the file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so earlier content is replaced and not appended to.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A folder the program cannot write to once locked. Root ignores permission bits, so as root
// the folder is bind-mounted read-only over itself instead.
class ReadOnlyFolder {
public:
    QString path() const { return dir_.path(); }
    // Returns false when the folder could not be made read-only, so the caller can skip the test.
    // Files needed inside must be written before this call.
    bool lock() {
        // Read and execute stay on so that the test can still enter the folder and read the old
        // file back; without write permission no file can be created, renamed or removed in it.
        if (::geteuid() != 0)
            return QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
        // A bind remount works only on something that is already a mount point, hence the two
        // steps. The first result is kept on its own so that the destructor unmounts even when the
        // second step fails.
        mounted_ = QProcess::execute("mount", {"--bind", dir_.path(), dir_.path()}) == 0;
        return mounted_ && QProcess::execute("mount", {"-o", "remount,bind,ro", dir_.path()}) == 0;
    }
    // This body runs before `dir_` is destroyed, so the folder is unmounted and writable again by
    // the time QTemporaryDir deletes it.
    ~ReadOnlyFolder() {
        if (mounted_)
            QProcess::execute("umount", {dir_.path()});
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data fills the rows for
// the slot of the same name and is not run as a test.
class TestUserDataChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void realHomeComesFromTheUserDatabase();
    void exportRejectsAnythingButText_data();
    void exportRejectsAnythingButText();
    void exportWritesTheChosenFile();
    void exportCancelledWritesNothing();
    void exportIntoReadOnlyFolderFails();
    void importReadsStrictUtf8_data();
    void importReadsStrictUtf8();
    void otherMethodsAndGoneWindowAreNotImplemented();
    void answersThroughTheNamedChannel();
    void realDialogsOffscreen();
};

// HOME is pointed elsewhere during the call, so an answer taken from the environment would differ
// from the user database entry.
void TestUserDataChannel::realHomeComesFromTheUserDatabase() {
    QWidget window;
    const passwd* entry = ::getpwuid(::getuid());
    QVERIFY(entry);
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", "/somewhere/else");
    UserDataChannel channel(&window, std::make_shared<ScriptedPanels>());
    const MethodResult r = await(channel.handle({"realHome", {}}));
    // Restored before the checks, because a failing QCOMPARE leaves the function at once and later
    // tests would inherit the false HOME.
    qputenv("HOME", savedHome);
    QCOMPARE(r.kind, MethodResult::Kind::success);
    QCOMPARE(r.value.toString(), QString::fromLocal8Bit(entry->pw_dir));

    // The third argument replaces the lookup. A user without an entry is answered with success and
    // an invalid value, not with an error.
    UserDataChannel noEntry(&window, std::make_shared<ScriptedPanels>(),
                            [] { return std::nullopt; });
    const MethodResult none = await(noEntry.handle({"realHome", {}}));
    QCOMPARE(none.kind, MethodResult::Kind::success);
    QVERIFY(!none.value.isValid());
}

// A number and a byte array can both be converted to a string by QVariant, so these rows fail if
// the channel tests for convertibility and not for the actual type.
void TestUserDataChannel::exportRejectsAnythingButText_data() {
    QTest::addColumn<QVariant>("argument");
    QTest::newRow("missing") << QVariant();
    QTest::newRow("number") << QVariant(42);
    QTest::newRow("bytes") << QVariant(QByteArray("{}"));
    QTest::newRow("list") << QVariant(QVariantList{"{}"});
}

void TestUserDataChannel::exportRejectsAnythingButText() {
    QFETCH(QVariant, argument);
    QWidget window;
    auto panels = std::make_shared<ScriptedPanels>();
    UserDataChannel channel(&window, panels);
    const MethodResult r = await(channel.handle({"export", argument}));
    QCOMPARE(r.kind, MethodResult::Kind::error);
    QCOMPARE(r.errorCode, QStringLiteral("invalid_data"));
    // A wrong argument is reported by its code alone, while a failed export or import also carries
    // a message.
    QVERIFY(r.errorMessage.isEmpty());
    QVERIFY(!r.errorDetails.isValid());
    QCOMPARE(panels->saves, 0); // answered without a dialog
}

void TestUserDataChannel::exportWritesTheChosenFile() {
    QWidget window;
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.json");
    // The chosen file already exists, so the test also covers replacing an older backup
    // completely.
    writeFile(path, "older backup");
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = path;
    UserDataChannel channel(&window, panels);
    // The Chinese title makes a wrong encoding visible in the byte comparison below.
    const QString text = QStringLiteral(R"({"format":"keyquill-user-data","title":"春晓"})");
    const MethodResult r = await(channel.handle({"export", text}));
    QCOMPARE(r.kind, MethodResult::Kind::success);
    QCOMPARE(r.value, QVariant(true));
    QCOMPARE(readFile(path), text.toUtf8());
    QCOMPARE(panels->proposedName, QStringLiteral("KeyQuill备份.json"));
    QCOMPARE(panels->shownOn, &window);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"backup.json"}); // no temp left
}

void TestUserDataChannel::exportCancelledWritesNothing() {
    QWidget window;
    QTemporaryDir dir;
    auto panels = std::make_shared<ScriptedPanels>();
    // `answer` was left empty, so the save panel reports a cancel. That is a success with the
    // value false, where a written file gives true.
    UserDataChannel channel(&window, panels);
    const MethodResult r = await(channel.handle({"export", QStringLiteral("{}")}));
    QCOMPARE(r.kind, MethodResult::Kind::success);
    QCOMPARE(r.value, QVariant(false));
    QCOMPARE(panels->saves, 1);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestUserDataChannel::exportIntoReadOnlyFolderFails() {
    ReadOnlyFolder folder;
    const QString path = QDir(folder.path()).filePath("KeyQuill备份.json");
    // Has to happen before lock(), after which the folder takes no new files.
    writeFile(path, "older backup");
    if (!folder.lock())
        QSKIP("cannot make a folder read-only here (needs mount rights as root)");
    QWidget window;
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = path;
    UserDataChannel channel(&window, panels);
    const MethodResult r = await(channel.handle({"export", QStringLiteral("{\"new\":1}")}));
    QCOMPARE(r.kind, MethodResult::Kind::error);
    QCOMPARE(r.errorCode, QStringLiteral("export_failed"));
    QVERIFY(!r.errorMessage.isEmpty());
    QVERIFY(!r.errorDetails.isValid());
    // A failed export must leave the earlier backup whole, so the old file may not be truncated
    // before the new text is safely written.
    QCOMPARE(readFile(path), QByteArray("older backup"));
}

void TestUserDataChannel::importReadsStrictUtf8_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("expected"); // "!" marks import_failed
    QTest::newRow("UTF-8 text") << QByteArray("{\"t\":\"中文\"}") << false << "{\"t\":\"中文\"}";
    // An empty file is valid text and yields an empty string, not a failure.
    QTest::newRow("empty file") << QByteArray() << false << "";
    // 0xC3 announces a two-byte sequence, but 0x28 is no continuation byte. A lenient decoder
    // would put a replacement character here and succeed.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"t\":\"\xc3\x28\"}") << false << "!";
    // The first two bytes of a three-byte character, after which the file ends.
    QTest::newRow("truncated sequence") << QByteArray("{\"t\":\"\xe4\xb8") << false << "!";
    QTest::newRow("missing file") << QByteArray() << true << "!";
}

void TestUserDataChannel::importReadsStrictUtf8() {
    QFETCH(QByteArray, content);
    QFETCH(bool, missing);
    QFETCH(QString, expected);
    QWidget window;
    QTemporaryDir dir;
    const QString path = dir.filePath("in.json");
    if (!missing)
        writeFile(path, content);
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = path;
    UserDataChannel channel(&window, panels);
    const MethodResult r = await(channel.handle({"import", {}}));
    if (expected == QLatin1String("!")) {
        QCOMPARE(r.kind, MethodResult::Kind::error);
        QCOMPARE(r.errorCode, QStringLiteral("import_failed"));
        QVERIFY(!r.errorMessage.isEmpty());
    } else {
        QCOMPARE(r.kind, MethodResult::Kind::success);
        // An invalid value also turns into an empty string, so without the type check the
        // empty-file row could not tell a read file from a cancelled panel.
        QCOMPARE(r.value.typeId(), QMetaType::QString);
        QCOMPARE(r.value.toString(), expected);
    }

    // The channel shares this panel object, so its next call sees the cancel. An invalid value
    // marks it.
    panels->answer.reset(); // cancelled
    const MethodResult cancelled = await(channel.handle({"import", {}}));
    QCOMPARE(cancelled.kind, MethodResult::Kind::success);
    QVERIFY(!cancelled.value.isValid());
}

void TestUserDataChannel::otherMethodsAndGoneWindowAreNotImplemented() {
    auto window = std::make_unique<QWidget>();
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = QStringLiteral("/tmp/never-written.json");
    UserDataChannel channel(window.get(), panels);
    QCOMPARE(await(channel.handle({"delete", {}})).kind, MethodResult::Kind::notImplemented);
    window.reset();
    // The argument is text, which export accepts, so the refusal can come only from the missing
    // window and not from the argument check.
    for (const char* method : {"realHome", "export", "import"})
        QCOMPARE(await(channel.handle({method, QStringLiteral("{}")})).kind,
                 MethodResult::Kind::notImplemented);
    // With the window gone no panel may be asked, as there is nothing to show it on.
    QCOMPARE(panels->saves + panels->opens, 0);
}

void TestUserDataChannel::answersThroughTheNamedChannel() {
    auto window = std::make_unique<QWidget>();
    ChannelMessenger messenger;
    // The temporary shared pointer ends with this statement, so the installed handler itself has
    // to keep the channel object alive for the calls below.
    std::make_shared<UserDataChannel>(window.get(), std::make_shared<ScriptedPanels>())
        ->install(messenger);
    // The name has to equal the one install() registers under, or the call finds no handler.
    const MethodChannel channel(bundleIdentifier() + QStringLiteral("/user-data"), messenger);
    QCOMPARE(await(channel.invokeMethod("realHome")).kind, MethodResult::Kind::success);
    window.reset(); // the handler outlives the window but only watches it
    QCOMPARE(await(channel.invokeMethod("realHome")).kind, MethodResult::Kind::notImplemented);
}

// Qt's own file dialogs, driven as a user would: they are modal to the main window, offer JSON
// files and propose the backup's name.
void TestUserDataChannel::realDialogsOffscreen() {
    QWidget window;
    window.resize(800, 600);
    window.show();
    QTemporaryDir dir;
    UserDataChannel channel(&window, std::make_shared<DialogFilePanels>(false));

    // The dialog that is showing; a closed one may linger until it is deleted.
    auto findDialog = [&window]() -> QFileDialog* {
        QFileDialog* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (QFileDialog* d : window.findChildren<QFileDialog*>())
                if (d->isVisible())
                    found = d;
            return found != nullptr;
        });
        return shown ? found : nullptr;
    };
    // Types a path into the dialog's name field and presses Enter, as a user would.
    auto enter = [](QFileDialog* dialog, const QString& path) {
        // This is the object name inside Qt's own widget dialog; a native platform dialog would
        // have no such child.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(edit);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // The future is held and not awaited yet: it can finish only after the dialog has been found
    // and answered below.
    QFuture<MethodResult> saved = channel.handle({"export", QStringLiteral("[\"备份\"]")});
    QFileDialog* save = findDialog();
    QVERIFY(save);
    QCOMPARE(save->windowModality(), Qt::WindowModal);
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(save->nameFilters().join(' ').contains("*.json"));
    auto* nameEdit = save->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(nameEdit);
    QCOMPARE(nameEdit->text(), QStringLiteral("KeyQuill备份.json"));
    enter(save, dir.filePath("mine")); // no suffix typed: ".json" is added
    MethodResult r = await(saved);
    QCOMPARE(r.value, QVariant(true));
    QCOMPARE(readFile(dir.filePath("mine.json")), QStringLiteral("[\"备份\"]").toUtf8());

    QFuture<MethodResult> opened = channel.handle({"import", {}});
    QFileDialog* open = findDialog();
    QVERIFY(open);
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    enter(open, dir.filePath("mine.json"));
    r = await(opened);
    QCOMPARE(r.value.toString(), QStringLiteral("[\"备份\"]"));

    QFuture<MethodResult> cancelled = channel.handle({"import", {}});
    QFileDialog* again = findDialog();
    QVERIFY(again);
    // Escape rejects the dialog, which must arrive as the same invalid value that the scripted
    // cancel gives.
    QTest::keyClick(again, Qt::Key_Escape);
    QVERIFY(!await(cancelled).value.isValid());
}

QTEST_MAIN(TestUserDataChannel)
#include "tst_user_data_channel.moc"
