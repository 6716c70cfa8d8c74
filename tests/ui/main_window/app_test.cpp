// The program as a user starts it: --version and --help answer without a
// window, and without a display it names the command-line call of the task
// that the window starts with, one that runs to the end.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "merivo/app/display_check.h"
#include "merivo/start_defaults.h"
#include "support/qprocess_children.h"

namespace {

using merivo::testing_support::kNoQProcessChildren;
using merivo::testing_support::kQProcessCanStartChildren;

// Starts the built program as a child process in prepared environments and checks its exit code,
// its output and its error text. Run turns one start into a Finished, and WithoutDisplay supplies
// the environment to which a test adds the display or platform it wants. Where the program prints
// a command-line call, the test splits that line, runs it and compares the result with the command
// line's own defaults. Tests that need child processes are skipped on builds where QProcess cannot
// start them. The search for the command-line program is tested directly on a temporary directory
// tree.
struct Finished {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects what it wrote, keeping output and error text apart so
// that a test can demand that one of them is empty.
Finished Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    // The environment only affects a process started afterwards, so it is set before start().
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that cannot be started or runs longer than 30 seconds makes waitForFinished return
    // false. The tests expect codes of 0, 1 or 2, so -1 fails their comparison.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {-1, {}, {}};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QProcessEnvironment WithoutDisplay() {
    // Starts from the real environment so that other settings, such as search paths, still reach
    // the child; only the variables that choose a display or a platform plugin are taken out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    return environment;
}

QString StartText(merivo::InputField field) {
    const std::string_view text = merivo::StartFieldText(field);
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Writes a small script that its owner may execute, creating its folders first. It returns nothing
// because QVERIFY leaves the function with a bare return.
void MakeExecutable(const QString& path) {
    QFile file(path);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // Adds the owner's execute right to the rights the file already has.
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

// An X display number that no X server on this machine serves: neither its
// socket nor its lock file exists.
QString UnusedXDisplay() {
    // If X99 has a socket or a lock file, 99 is passed over and 100 is tried, which would give
    // ":100". Both are checked, so either one alone is enough to count the number as taken.
    for (int number = 99; number < 200; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
            return QStringLiteral(":%1").arg(number);
        }
    }
    // An empty result means that no number from 99 to 199 was free; the data slot checks for it
    // before making its rows.
    return {};
}

}  // namespace

class AppTest : public QObject {
    Q_OBJECT

private slots:
    void withoutDisplayShowsACallThatRunsToTheEnd();
    void versionAndHelpOpenNoWindow_data();
    void versionAndHelpOpenNoWindow();
    void checkStartOpensAndQuits();
    void unreachableDisplayEndsWithTheCall_data();
    void unreachableDisplayEndsWithTheCall();
    void qtOptionsAreNotTaken_data();
    void qtOptionsAreNotTaken();
    void cliPathBelongsToTheProgram_data();
    void cliPathBelongsToTheProgram();
};

void AppTest::withoutDisplayShowsACallThatRunsToTheEnd() {
    // The skip comes before anything is started, so a build that cannot start children reports a
    // skipped test and not a failed one.
    if (!kQProcessCanStartChildren) QSKIP(kNoQProcessChildren);
    const Finished program = Run(QStringLiteral(MERIVO_APP_PATH), {}, WithoutDisplay());
    // A missing display on a plain start is treated as an answered request: the code is 0 and the
    // text goes to standard output. A display that is named but cannot be reached gives 1 and
    // error text instead, as tested further down.
    QCOMPARE(program.exitCode, 0);
    QCOMPARE(program.err, QByteArray());

    const QStringList lines = QString::fromUtf8(program.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);  // three lines, each ended by a line break
    QVERIFY(lines[3].isEmpty());
    QVERIFY2(lines[0].contains(QLatin1String("no display")), qPrintable(lines[0]));
    // It says what it changed from the window's start-up values, and to what.
    QVERIFY2(lines[1].contains(QLatin1String("--upper 0 --lower 0")), qPrintable(lines[1]));
    QVERIFY2(lines[1].contains(QLatin1String("--upper 1 --lower 1")), qPrintable(lines[1]));

    // Splits the line into program and arguments with quotes respected, so a quoted value with
    // spaces stays one argument.
    QStringList call = QProcess::splitCommand(lines[2]);
    QVERIFY(!call.isEmpty());
    // Canonical paths resolve links and relative parts, so two spellings of the same file compare
    // equal.
    QCOMPARE(QFileInfo(call.front()).canonicalFilePath(),
             QFileInfo(QStringLiteral(MERIVO_CLI_PATH)).canonicalFilePath());
    // Removing the program's path leaves `call` holding only the arguments, ready to be passed to
    // Run.
    const QString cli = call.takeFirst();
    // The window's own values, apart from the limits the notice names.
    using merivo::InputField;
    const std::pair<const char*, InputField> options[] = {
        {"--surname", InputField::Surname},        {"--first-name", InputField::FirstName},
        {"--patronymic", InputField::Patronymic},  {"--nominal", InputField::NominalValue},
        {"--count", InputField::MeasurementCount}, {"--defects", InputField::DefectPercent}};
    for (const auto& [option, field] : options) {
        const qsizetype at = call.indexOf(QLatin1String(option));
        // The option must be present and followed by something before call[at + 1] is read.
        QVERIFY2(at >= 0 && at + 1 < call.size(), option);
        QCOMPARE(call[at + 1], StartText(field));
    }

    // The printed call is run as it stands, which proves that a user can copy it and get a
    // complete result.
    const Finished run = Run(cli, call, QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY2(run.out.contains("Исследуемый ТП (100):"), run.out.constData());
    // The same task as the command line's own name for it.
    QCOMPARE(Run(cli, {QStringLiteral("--window-defaults")}, QProcessEnvironment::systemEnvironment()).out, run.out);
}

void AppTest::versionAndHelpOpenNoWindow_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    // The version row holds the whole line with its line break, while the help row holds only the
    // beginning, since the test compares the start of the output.
    QTest::newRow("version") << QStringLiteral("--version") << QStringLiteral("merivo " MERIVO_PROJECT_VERSION "\n");
    QTest::newRow("help") << QStringLiteral("--help") << QStringLiteral("usage: merivo");
}

void AppTest::versionAndHelpOpenNoWindow() {
    if (!kQProcessCanStartChildren) QSKIP(kNoQProcessChildren);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    // A display that does not exist: the program fails at once if it tries
    // to open a window.
    QProcessEnvironment environment = WithoutDisplay();
    // Naming the plugin and a display keeps the program from taking its path for a missing
    // display, which would also end with code 0.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const Finished program = Run(QStringLiteral(MERIVO_APP_PATH), {argument}, environment);
    QCOMPARE(program.exitCode, 0);
    QCOMPARE(program.err, QByteArray());
    QVERIFY2(QString::fromUtf8(program.out).startsWith(expected), program.out.constData());
}

void AppTest::checkStartOpensAndQuits() {
    if (!kQProcessCanStartChildren) QSKIP(kNoQProcessChildren);
    QProcessEnvironment offscreen = WithoutDisplay();
    // The offscreen plugin opens windows without a display server, so the start can succeed on a
    // machine that has no screen.
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Finished shown = Run(QStringLiteral(MERIVO_APP_PATH), {QStringLiteral("--check-start")}, offscreen);
    QCOMPARE(shown.exitCode, 0);
    QVERIFY2(shown.out.contains("the window opened"), shown.out.constData());
    // Without a display the start cannot happen, and the check says so.
    const Finished refused = Run(QStringLiteral(MERIVO_APP_PATH), {QStringLiteral("--check-start")}, WithoutDisplay());
    // The same missing display gives 0 on a plain start but 1 here, because a check that could not
    // open the window has to count as failed.
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.out.contains("no display"), refused.out.constData());
}

void AppTest::unreachableDisplayEndsWithTheCall_data() {
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM, or none
    QTest::addColumn<bool>("display");      // whether DISPLAY names the unused display
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");  // what the first line names
    const QString unused = UnusedXDisplay();
    QVERIFY(!unused.isEmpty());
    // The first line must give both the value and the variable it came from, for example "\":99\"
    // (DISPLAY)" when 99 is free.
    const QString displayNamed = QStringLiteral("\"%1\" (DISPLAY)").arg(unused);
    QTest::newRow("display that nobody serves") << QString() << true << QStringList() << displayNamed;
    QTest::newRow("display that nobody serves, start checked")
        << QString() << true << QStringList{QStringLiteral("--check-start")} << displayNamed;
    QTest::newRow("X11 plugin on that display") << QStringLiteral("xcb") << true << QStringList() << displayNamed;
    // This row sets no DISPLAY, so the fault lies with the plugin's name alone and the message
    // must name QT_QPA_PLATFORM.
    QTest::newRow("platform plugin that does not exist") << QStringLiteral("no-such-plugin") << false << QStringList()
                                                         << QStringLiteral("\"no-such-plugin\" (QT_QPA_PLATFORM)");
}

void AppTest::unreachableDisplayEndsWithTheCall() {
    if (!kQProcessCanStartChildren) QSKIP(kNoQProcessChildren);
    QFETCH(QString, platform);
    QFETCH(bool, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QProcessEnvironment environment = WithoutDisplay();
    if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // The search is repeated here and must find the number that the data slot put into `named`,
    // which holds while no X server takes or frees a number in between.
    if (display) environment.insert(QStringLiteral("DISPLAY"), UnusedXDisplay());
    // Run returns an exit code of -1 for a program that crashed or aborted.
    const Finished program = Run(QStringLiteral(MERIVO_APP_PATH), arguments, environment);
    QCOMPARE(program.exitCode, 1);
    // The whole message belongs in the error text here, so standard output must stay empty.
    QCOMPARE(program.out, QByteArray());
    const QString err = QString::fromUtf8(program.err);
    // Qt's own message about a platform plugin that fails to load advises reinstalling the
    // application. Leaving out the first letter matches it in either case.
    QVERIFY2(!err.contains(QLatin1String("einstall")), qPrintable(err));

    // One line naming the display, then the call of the task the window starts with.
    const QStringList lines = err.split(QLatin1Char('\n'));
    // Three lines, each ended by a line break, split into four pieces with the last one empty.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].startsWith(QLatin1String("merivo: the window cannot open: ")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(named), qPrintable(lines[0]));
    QStringList call = QProcess::splitCommand(lines[2]);
    QVERIFY(!call.isEmpty());
    QCOMPARE(QFileInfo(call.front()).canonicalFilePath(),
             QFileInfo(QStringLiteral(MERIVO_CLI_PATH)).canonicalFilePath());
    const QString cli = call.takeFirst();
    const Finished run = Run(cli, call, QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.exitCode, 0);
    // Both runs must print the same, so the call shown in the error text describes the task that
    // --window-defaults names.
    QCOMPARE(Run(cli, {QStringLiteral("--window-defaults")}, QProcessEnvironment::systemEnvironment()).out, run.out);
}

void AppTest::qtOptionsAreNotTaken_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refused");
    QTest::newRow("mirrored layout") << QStringList{QStringLiteral("-reverse")} << QStringLiteral("-reverse");
    // Only the option is expected in the message: the program stops at the first argument it does
    // not know, so "minimal" is not named.
    QTest::newRow("platform") << QStringList{QStringLiteral("-platform"), QStringLiteral("minimal")}
                              << QStringLiteral("-platform");
    // An option joined to its value by an equals sign is one argument and is reported whole.
    QTest::newRow("style") << QStringList{QStringLiteral("-style=windows")} << QStringLiteral("-style=windows");
    // A known option in front must not stop the later arguments from being checked.
    QTest::newRow("after the program's own option")
        << QStringList{QStringLiteral("--check-start"), QStringLiteral("-reverse")} << QStringLiteral("-reverse");
}

void AppTest::qtOptionsAreNotTaken() {
    if (!kQProcessCanStartChildren) QSKIP(kNoQProcessChildren);
    QFETCH(QStringList, arguments);
    QFETCH(QString, refused);
    // A display on which the window would open at once.
    QProcessEnvironment offscreen = WithoutDisplay();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Finished program = Run(QStringLiteral(MERIVO_APP_PATH), arguments, offscreen);
    // Code 2 tells a wrong argument from a window that cannot open, which gives 1.
    QCOMPARE(program.exitCode, 2);
    QCOMPARE(program.out, QByteArray());
    // The whole error text is compared, so a further line, such as a warning from Qt, would fail
    // the test.
    QCOMPARE(QString::fromUtf8(program.err),
             QStringLiteral("merivo: unknown argument \"%1\" (merivo --help lists the options)\n").arg(refused));
    // The program's own options stay.
    QVERIFY(Run(QStringLiteral(MERIVO_APP_PATH), {QStringLiteral("--check-start")}, offscreen)
                .out.contains("the window opened"));
}

void AppTest::cliPathBelongsToTheProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    // Two candidates exist here, one beside the program and one in a neighbouring cli folder; the
    // one beside it must win.
    QTest::newRow("installed side by side")
        << QStringLiteral("usr/bin/merivo")
        << QStringList{QStringLiteral("usr/bin/merivo"), QStringLiteral("usr/bin/merivo-cli"),
                       QStringLiteral("usr/cli/merivo-cli")}
        << QStringLiteral("usr/bin/merivo-cli");
    // Nothing lies beside the program in this layout, so the search has to go up one folder and
    // into cli.
    QTest::newRow("build tree") << QStringLiteral("build/app/merivo")
                                << QStringList{QStringLiteral("build/app/merivo"),
                                               QStringLiteral("build/cli/merivo-cli")}
                                << QStringLiteral("build/cli/merivo-cli");
    // An empty expectation stands for no file found, which the test turns into the bare program
    // name.
    QTest::newRow("neither") << QStringLiteral("opt/merivo") << QStringList{QStringLiteral("opt/merivo")} << QString();
}

void AppTest::cliPathBelongsToTheProgram() {
    QFETCH(QString, program);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    // The folder and the files in it are removed when `root` goes out of scope, so each row starts
    // with an empty tree.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& file : files) MakeExecutable(root.filePath(file));
    const QString found = QString::fromStdString(merivo::CliPathFor(root.filePath(program).toStdString()));
    if (expected.isEmpty()) {
        // Without a file to point to, the answer is a plain name with no folder in front.
        QCOMPARE(found, QStringLiteral("merivo-cli"));
    } else {
        // The expected file was created above, so its canonical path is not empty and a result
        // that names a missing file cannot match it.
        QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(root.filePath(expected)).canonicalFilePath());
    }
}

// The test itself opens no window, so this main creates only a QCoreApplication and runs on a
// machine without a display.
QTEST_GUILESS_MAIN(AppTest)
#include "app_test.moc"
