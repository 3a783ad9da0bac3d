/*
 * Checks how HostUserData finds the user's home folder and saves and opens backups. Most tests
 * pass the host a ScriptedPanels whose answer is set beforehand, call the host and hand the
 * returned future to await(), then compare the answer's kind with what lies on disk. The panels
 * are shared by pointer, so a test can change the answer between two calls and read the counters
 * afterwards. One test uses Qt's real dialogs instead and has to work them while the future is
 * still open. The window must exist when the host is built, but may go away before it.
 */
#include "host_user_data.h"
#include "toolkit_translations.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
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
    // Unset means the user cancelled, and that is the starting state. It is copied into the future
    // when a panel is asked, so a change reaches the next call and not one already answered.
    std::optional<QString> answer;
    int saves = 0, opens = 0;
    QString proposedName;
    QWidget* shownOn = nullptr;

    // The future is finished before it is returned, so no event loop is needed for the panel
    // itself; the answer must therefore be in place before the host is called.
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

// Runs the event loop for up to 10 seconds until the future finishes, so dialogs and queued work
// can go on meanwhile. Calling result() on an unfinished future would block this thread and stop
// that very work, so a timeout ends the whole test program instead.
template <class Answer> Answer await(QFuture<Answer> future) {
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("no answer");
    return future.result();
}

// A file that cannot be opened yields a marker text, so a comparison can tell it from an empty
// file, which yields no bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. A failed open is passed over silently and shows only in what
// the test checks afterwards.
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
    // Files the test needs in the folder must be written before this call. False means the folder
    // could not be made read-only, and the caller should skip rather than expect a write to fail.
    bool lock() {
        if (::geteuid() != 0)
            return QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
        // This takes two steps because the read-only flag is applied by remounting an existing
        // bind mount. mounted_ records the first step alone, so the destructor unmounts even when
        // the second one fails.
        mounted_ = QProcess::execute("mount", {"--bind", dir_.path(), dir_.path()}) == 0;
        return mounted_ && QProcess::execute("mount", {"-o", "remount,bind,ro", dir_.path()}) == 0;
    }
    // The mount has to go first, since permissions cannot be changed on a read-only mount. Write
    // permission is then restored before dir_ is destroyed, which happens after this body and has
    // to delete the folder's contents.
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

class TestHostUserData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void homeComesFromTheUserDatabase_data();
    void homeComesFromTheUserDatabase();
    void saveWritesTheChosenFile();
    void saveCancelledWritesNothing();
    void saveIntoReadOnlyFolderFails();
    void openReadsStrictUtf8_data();
    void openReadsStrictUtf8();
    void oversizedFileIsRefusedUnread();
    void goneWindowFailsWithoutAPanel();
    void realDialogsOffscreen();
    void toolkitTextsAreChinese();
};

void TestHostUserData::homeComesFromTheUserDatabase_data() {
    // The number is an index into the lookups array of the test function, so the order there must
    // match.
    QTest::addColumn<int>("lookup"); // 0: the real one, 1: no entry, 2: an empty folder
    QTest::addColumn<bool>("found");
    QTest::newRow("user database") << 0 << true;
    QTest::newRow("no entry") << 1 << false;
    QTest::newRow("empty entry") << 2 << false;
}

void TestHostUserData::homeComesFromTheUserDatabase() {
    QFETCH(int, lookup);
    QFETCH(bool, found);
    QWidget window;
    const passwd* entry = ::getpwuid(::getuid());
    QVERIFY(entry);
    std::function<std::optional<QString>()> lookups[] = {realUserHome, [] { return std::nullopt; },
                                                         [] { return std::optional(QString()); }};
    // HOME is pointed elsewhere for the call, so an answer taken from the environment would differ
    // from the user database. It is put back before the first comparison, because a failing
    // QCOMPARE leaves the function at once.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", "/somewhere/else");
    HostUserData host(&window, std::make_shared<ScriptedPanels>(), lookups[lookup]);
    const HomeFolderAnswer r = await(host.realHomeFolder());
    qputenv("HOME", savedHome);
    if (found) {
        QCOMPARE(r.kind, HomeFolderAnswer::Kind::found);
        QCOMPARE(r.path, QString::fromLocal8Bit(entry->pw_dir));
    } else {
        QCOMPARE(r.kind, HomeFolderAnswer::Kind::none);
    }
}

void TestHostUserData::saveWritesTheChosenFile() {
    QWidget window;
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.json");
    // The target exists already, so the save has to replace older content and not merely create a
    // file.
    writeFile(path, "older backup");
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = path;
    HostUserData host(&window, panels);
    const QByteArray text =
        QStringLiteral(R"({"format":"keyquill-user-data","title":"春晓"})").toUtf8();
    const BackupSaveAnswer r = await(host.saveBackup(text));
    QCOMPARE(r.kind, BackupSaveAnswer::Kind::saved);
    QCOMPARE(readFile(path), text);
    QCOMPARE(panels->proposedName, QStringLiteral("KeyQuill备份.json"));
    QCOMPARE(panels->shownOn, &window);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"backup.json"}); // no temp left
}

// The scripted answer stays unset, which stands for cancelling; the count of one save shows that
// the panel was asked and the host did not give up earlier.
void TestHostUserData::saveCancelledWritesNothing() {
    QWidget window;
    QTemporaryDir dir;
    auto panels = std::make_shared<ScriptedPanels>();
    HostUserData host(&window, panels);
    const BackupSaveAnswer r = await(host.saveBackup(QByteArrayLiteral("{}")));
    QCOMPARE(r.kind, BackupSaveAnswer::Kind::cancelled);
    QCOMPARE(panels->saves, 1);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestHostUserData::saveIntoReadOnlyFolderFails() {
    ReadOnlyFolder folder;
    const QString path = QDir(folder.path()).filePath("KeyQuill备份.json");
    // Written before the folder is locked; afterwards this file is the evidence that a failed save
    // leaves the earlier backup whole.
    writeFile(path, "older backup");
    if (!folder.lock())
        QSKIP("cannot make a folder read-only here (needs mount rights as root)");
    QWidget window;
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = path;
    HostUserData host(&window, panels);
    const BackupSaveAnswer r = await(host.saveBackup(QByteArrayLiteral("{\"new\":1}")));
    QCOMPARE(r.kind, BackupSaveAnswer::Kind::failed);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(readFile(path), QByteArray("older backup"));
}

void TestHostUserData::openReadsStrictUtf8_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("expected"); // "!" marks a failure
    QTest::newRow("UTF-8 text") << QByteArray("{\"t\":\"中文\"}") << false << "{\"t\":\"中文\"}";
    QTest::newRow("empty file") << QByteArray() << false << "";
    // The byte C3 opens a two-byte sequence, but 28 is a plain "(" and not a continuation byte. A
    // lenient decoder would put a replacement character here and carry on.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"t\":\"\xc3\x28\"}") << false << "!";
    // E4 B8 are the first two of the three bytes of 中 (E4 B8 AD), so the file ends in the middle
    // of a character.
    QTest::newRow("truncated sequence") << QByteArray("{\"t\":\"\xe4\xb8") << false << "!";
    QTest::newRow("missing file") << QByteArray() << true << "!";
}

void TestHostUserData::openReadsStrictUtf8() {
    QFETCH(QByteArray, content);
    QFETCH(bool, missing);
    QFETCH(QString, expected);
    QWidget window;
    QTemporaryDir dir;
    const QString path = dir.filePath("in.json");
    // For a missing file the panel still answers with the path, as if the file had vanished after
    // it was chosen.
    if (!missing)
        writeFile(path, content);
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = path;
    HostUserData host(&window, panels);
    const BackupOpenAnswer r = await(host.openBackup());
    if (expected == QLatin1String("!")) {
        QCOMPARE(r.kind, BackupOpenAnswer::Kind::failed);
        QVERIFY(!r.error.isEmpty());
    } else {
        QCOMPARE(r.kind, BackupOpenAnswer::Kind::bytes);
        QCOMPARE(QString::fromUtf8(r.bytes), expected);
    }

    // The host holds the same panels object, so clearing the answer here makes its next call see a
    // cancelled panel.
    panels->answer.reset(); // cancelled
    const BackupOpenAnswer cancelled = await(host.openBackup());
    QCOMPARE(cancelled.kind, BackupOpenAnswer::Kind::cancelled);
}

// A file far larger than any backup is refused before it is read: a sparse file of 64 MB and one
// byte costs no disk, and reading it would cost its size in memory.
void TestHostUserData::oversizedFileIsRefusedUnread() {
    QWidget window;
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.json");
    writeFile(path, "[");
    // One byte over the limit is the smallest size that must be refused, so this catches a limit
    // that is off by one. Growing the file leaves a hole instead of written data.
    QVERIFY(QFile::resize(path, HostUserData::largestBackupBytes + 1));
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = path;
    HostUserData host(&window, panels);
    const BackupOpenAnswer r = await(host.openBackup());
    QCOMPARE(r.kind, BackupOpenAnswer::Kind::failed);
    // The kind alone would also fit a file that could not be read; the text shows that the size
    // was the reason.
    QVERIFY(r.error.contains(QStringLiteral("too large")));
}

// The registry keeps the host after the window is gone; it only watches the window.
void TestHostUserData::goneWindowFailsWithoutAPanel() {
    auto window = std::make_unique<QWidget>();
    auto panels = std::make_shared<ScriptedPanels>();
    panels->answer = QStringLiteral("/tmp/never-written.json");
    HostUserData host(window.get(), panels);
    // Asked once while the window lives, so the failures below can be put down to the window's end
    // and not to the lookup.
    QCOMPARE(await(host.realHomeFolder()).kind, HomeFolderAnswer::Kind::found);
    window.reset();
    QCOMPARE(await(host.realHomeFolder()).kind, HomeFolderAnswer::Kind::failed);
    QCOMPARE(await(host.saveBackup(QByteArrayLiteral("{}"))).kind, BackupSaveAnswer::Kind::failed);
    QCOMPARE(await(host.openBackup()).kind, BackupOpenAnswer::Kind::failed);
    QCOMPARE(panels->saves + panels->opens, 0);
}

// Qt's own file dialogs, driven as a user would: they are modal to the main window, offer JSON
// files and propose the backup's name.
void TestHostUserData::realDialogsOffscreen() {
    QWidget window;
    window.resize(800, 600);
    window.show();
    QTemporaryDir dir;
    HostUserData host(&window, std::make_shared<DialogFilePanels>(false));

    // The dialog that is showing; a closed one may linger until it is deleted.
    auto findDialog = [&window]() -> QFileDialog* {
        // Earlier dialogs remain children of the window until they are deleted, so being visible
        // is what tells the current one apart. Null comes back when none shows up in time.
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
        // The name belongs to the edit field inside Qt's own dialog; a native dialog has no such
        // child. A failing QVERIFY leaves just this lambda, and the test itself runs on.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(edit);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // The call returns while the dialog is still open. The future is kept and awaited after the
    // path is entered; awaiting it here would time out with nobody to answer the dialog.
    QFuture<BackupSaveAnswer> saved = host.saveBackup(QStringLiteral("[\"备份\"]").toUtf8());
    QFileDialog* save = findDialog();
    QVERIFY(save);
    QCOMPARE(save->windowModality(), Qt::WindowModal);
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(save->nameFilters().join(' ').contains("*.json"));
    auto* nameEdit = save->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(nameEdit);
    QCOMPARE(nameEdit->text(), QStringLiteral("KeyQuill备份.json"));
    enter(save, dir.filePath("mine")); // no suffix typed: ".json" is added
    QCOMPARE(await(saved).kind, BackupSaveAnswer::Kind::saved);
    QCOMPARE(readFile(dir.filePath("mine.json")), QStringLiteral("[\"备份\"]").toUtf8());

    QFuture<BackupOpenAnswer> opened = host.openBackup();
    QFileDialog* open = findDialog();
    QVERIFY(open);
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    // It opens where the backup was just saved, not in the home folder.
    QCOMPARE(open->directory().absolutePath(), QDir(dir.path()).absolutePath());
    enter(open, dir.filePath("mine.json"));
    const BackupOpenAnswer r = await(opened);
    QCOMPARE(r.kind, BackupOpenAnswer::Kind::bytes);
    QCOMPARE(r.bytes, QStringLiteral("[\"备份\"]").toUtf8());

    QFuture<BackupOpenAnswer> cancelled = host.openBackup();
    QFileDialog* again = findDialog();
    QVERIFY(again);
    // Escape rejects the dialog, which has to arrive as a cancelled answer and not as a failure.
    QTest::keyClick(again, Qt::Key_Escape);
    QCOMPARE(await(cancelled).kind, BackupOpenAnswer::Kind::cancelled);
}

// Qt's own dialogs speak the program's language: the file dialog's labels and buttons.
void TestHostUserData::toolkitTextsAreChinese() {
    // Installed before the dialog is built, so that its labels are already translated when their
    // text is set.
    QVERIFY(installToolkitTranslations(*QCoreApplication::instance()));
    QFileDialog dialog;
    // Without this the platform might supply a native dialog, which has no label to look up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>("fileNameLabel");
    QVERIFY(label);
    QVERIFY2(label->text().contains(QStringLiteral("文件")), qPrintable(label->text()));
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCOMPARE(cancel, QStringLiteral("取消"));
}

QTEST_MAIN(TestHostUserData)
#include "tst_host_user_data.moc"
