// The value lists of the results tab: the rows hold the list's text exactly
// as a multi-line text box held it (the lines a run appends, and what the
// user changes), the user's edits go as their keys and commands say and can
// be taken back, and select-all and copy give what the text box gave.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "merivo/line_texts.h"
#include "ui/main_window/line_list_delegate.h"
#include "ui/main_window/line_list_model.h"
#include "ui/main_window/line_list_view.h"

using merivo::LineTexts;
using merivo::ui::LineListModel;
using merivo::ui::LineListView;
using merivo::ui::RowsOfText;

namespace {

// A model whose rows hold `text`, as the user would have typed it.
void Fill(LineListModel& model, const QString& text) {
    model.Clear();
    model.SetText(text);
}

// The lines of a run, in batches of `batch`, then flushed.
void AppendRun(LineListModel& model, const QStringList& lines, int batch) {
    LineTexts texts;
    for (const QString& line : lines) {
        texts.Append(line.toStdString());
        if (static_cast<int>(texts.Size()) == batch) {
            model.Append(texts);
            texts.Clear();
        }
    }
    model.Append(texts);
    model.Flush();
}

QStringList NumberedLines(int count, const QString& separator) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QStringLiteral("%1%2%3").arg(100 + i % 7).arg(separator).arg(i);
    return lines;
}

// What a text box made of the same lines, appended as the window used to
// append them, shows as its whole text.
QString TextBoxText(const QStringList& lines) {
    QPlainTextEdit box;
    QTextCursor cursor(box.document());
    for (const QString& line : lines) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line + QLatin1Char('\n'));
    }
    return box.toPlainText();
}

// Whether a row's editor has the keyboard focus.
bool Editing() { return qobject_cast<merivo::ui::RowEditor*>(QApplication::focusWidget()) != nullptr; }

// The list on the screen with the keyboard focus.
struct ShownList {
    LineListView list;
    ShownList() {
        list.resize(160, 300);
        list.show();
        (void)QTest::qWaitForWindowExposed(&list);
        list.activateWindow();
        list.setFocus();
    }
    LineListModel& Lines() { return *list.Lines(); }
    void Select(int first, int last) {
        list.selectionModel()->select(QItemSelection(Lines().index(first), Lines().index(last)),
                                      QItemSelectionModel::ClearAndSelect);
        list.selectionModel()->setCurrentIndex(Lines().index(first), QItemSelectionModel::NoUpdate);
    }
};

}  // namespace

class LineListTest : public QObject {
    Q_OBJECT

private slots:
    void runLinesHoldTheTextBoxText_data();
    void runLinesHoldTheTextBoxText();
    void heldBackLinesShowInBatches();
    void runLinesContinueTextTypedAtTheEnd();
    void rowsOfText_data();
    void rowsOfText();
    void edits_data();
    void edits();
    void typingIntoTheEmptyLastRowMakesALine();
    void undoAndRedoRetraceEveryStep();
    void emptyingForgetsTheHistory();
    void selectAllAndCopyGiveTheTextBoxText();
    void keysEditTheRows();
    void typedRowsContinueBelowAndUpDownMoveTheEditor();
    void contextMenuOffersTheTextBoxCommands();
};

void LineListTest::runLinesHoldTheTextBoxText_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("batch");
    QTest::newRow("none") << QStringList() << 1;
    QTest::newRow("one") << QStringList({QStringLiteral("5")}) << 1;
    QTest::newRow("full stop, one at a time") << NumberedLines(300, QStringLiteral(".")) << 1;
    QTest::newRow("full stop, in batches") << NumberedLines(10000, QStringLiteral(".")) << 1024;
    // A separator of two bytes in UTF-8: the lines are no longer one byte a character.
    QTest::newRow("Cyrillic separator") << NumberedLines(5000, QStringLiteral("ю")) << 1024;
    QTest::newRow("empty lines among them") << QStringList({QStringLiteral("1"), QString(), QStringLiteral("2")}) << 2;
}

void LineListTest::runLinesHoldTheTextBoxText() {
    QFETCH(QStringList, lines);
    QFETCH(int, batch);
    LineListModel model;
    AppendRun(model, lines, batch);
    QCOMPARE(model.Text(), TextBoxText(lines));
    // A row a line, and the empty row after the last line break.
    QCOMPARE(model.rowCount(), lines.size() + 1);
    for (int row = 0; row < lines.size(); ++row) QCOMPARE(model.RowText(row), lines[row]);
    QCOMPARE(model.RowText(model.LastRow()), QString());
    if (lines.size() >= 3) QCOMPARE(model.RowsText(1, 2), lines[1] + QLatin1Char('\n') + lines[2]);
    // The run's lines are not the user's edits.
    QVERIFY(!model.CanUndo());
}

void LineListTest::heldBackLinesShowInBatches() {
    LineListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const int first = static_cast<int>(LineListModel::kFirstBatchLines);
    for (int i = 0; i < first - 1; ++i) model.Append("1");
    QCOMPARE(model.rowCount(), 1);  // all held back
    model.Append("2");
    QCOMPARE(model.rowCount(), first + 1);
    // The next batch waits for as many lines as the list shows.
    for (int i = 0; i < first; ++i) model.Append("3");
    QCOMPARE(model.rowCount(), first + 1);
    model.Append("4");
    QCOMPARE(model.rowCount(), 2 * first + 2);
    model.Append("5");
    QVERIFY(model.Flush());
    QVERIFY(!model.Flush());
    QCOMPARE(model.rowCount(), 2 * first + 3);
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(model.RowText(2 * first + 1), QStringLiteral("5"));
}

void LineListTest::runLinesContinueTextTypedAtTheEnd() {
    LineListModel model;
    model.SetText(QStringLiteral("x\ny"));
    AppendRun(model, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 2);
    QCOMPARE(model.Text(), QStringLiteral("x\ny1\n2\n3\n"));
    QCOMPARE(model.Text(), TextBoxText({QStringLiteral("x\ny1"), QStringLiteral("2"), QStringLiteral("3")}));
}

void LineListTest::rowsOfText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("empty") << QString() << QStringList({QString()});
    QTest::newRow("one line") << QStringLiteral("a") << QStringList({QStringLiteral("a")});
    QTest::newRow("ended") << QStringLiteral("a\n") << QStringList({QStringLiteral("a"), QString()});
    QTest::newRow("CR LF, CR, LF") << QStringLiteral("a\r\nb\rc\nd")
                                   << QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                   QStringLiteral("d")});
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b")
                                         << QStringList({QStringLiteral("a"), QStringLiteral("b")});
    // A line separator breaks a text box's line on screen, not its paragraph.
    QTest::newRow("line separator stays") << QStringLiteral("a\u2028b") << QStringList({QStringLiteral("a\u2028b")});
    QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb")
                              << QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")});
}

void LineListTest::rowsOfText() {
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QCOMPARE(RowsOfText(text), rows);
}

void LineListTest::edits_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("edit");  // "replace", "remove", "blocks"
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const QString abc = QStringLiteral("a\nb\nc\n");  // rows a, b, c and the empty last row
    QTest::newRow("lines over a row") << abc << "replace" << 1 << 1 << "x\ny\n"
                                      << "a\nx\ny\nc\n";
    QTest::newRow("one line over a row") << abc << "replace" << 1 << 1 << "x"
                                         << "a\nx\nc\n";
    QTest::newRow("inserted before a row") << abc << "replace" << 1 << 0 << "x"
                                           << "a\nx\nb\nc\n";
    QTest::newRow("inserted before the last row") << abc << "replace" << 3 << 0 << "x\n"
                                                  << "a\nb\nc\nx\n";
    QTest::newRow("over every row, as it is") << abc << "replace" << 0 << 4 << "x\ny\n"
                                              << "x\ny\n";
    QTest::newRow("over every row, unended") << abc << "replace" << 0 << 4 << "x\ny"
                                             << "x\ny";
    QTest::newRow("over rows to the end") << abc << "replace" << 2 << 2 << "z"
                                          << "a\nb\nz";
    QTest::newRow("nothing over a row") << abc << "replace" << 1 << 1 << ""
                                        << "a\n\nc\n";
    QTest::newRow("a row removed") << abc << "remove" << 1 << 1 << ""
                                   << "a\nc\n";
    QTest::newRow("the first row removed") << abc << "remove" << 0 << 1 << ""
                                           << "b\nc\n";
    QTest::newRow("rows to the end removed") << abc << "remove" << 1 << 3 << ""
                                             << "a\n";
    QTest::newRow("every row removed") << abc << "remove" << 0 << 4 << ""
                                       << "";
    QTest::newRow("the last row of an unended text") << "a\nb"
                                                     << "remove" << 1 << 1 << ""
                                                     << "a\n";
    // "blocks": rows `first` and `count` (a row number here), each a block of its own.
    QTest::newRow("two blocks") << abc << "blocks" << 0 << 2 << ""
                                << "b\n";
    QTest::newRow("a block and the last row") << abc << "blocks" << 1 << 3 << ""
                                              << "a\nc\n";
}

void LineListTest::edits() {
    QFETCH(QString, before);
    QFETCH(QString, edit);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, after);
    // Once on rows the user typed, once on the same rows as a run's lines.
    for (const bool fromRun : {false, true}) {
        // A run's lines always end with a line break.
        if (fromRun && !before.endsWith(QLatin1Char('\n'))) continue;
        LineListModel model;
        if (fromRun) {
            QStringList lines = RowsOfText(before);
            QVERIFY(lines.takeLast().isEmpty());
            AppendRun(model, lines, 2);
        } else {
            Fill(model, before);
        }
        QCOMPARE(model.Text(), before);
        if (edit == QLatin1String("replace")) model.ReplaceRows(first, count, text);
        else if (edit == QLatin1String("remove")) model.RemoveRows(first, count);
        else model.RemoveRowBlocks({{count, count}, {first, first}});
        QCOMPARE(model.Text(), after);
        QCOMPARE(model.rowCount(), RowsOfText(after).size());
        model.Undo();
        QCOMPARE(model.Text(), before);
        model.Redo();
        QCOMPARE(model.Text(), after);
    }
}

void LineListTest::typingIntoTheEmptyLastRowMakesALine() {
    LineListModel model;
    AppendRun(model, {QStringLiteral("1"), QStringLiteral("2")}, 8);
    QVERIFY(model.setData(model.index(2), QStringLiteral("3")));
    QCOMPARE(model.Text(), QStringLiteral("1\n2\n3\n"));
    // A row that is not the empty last one stays one row.
    QVERIFY(model.setData(model.index(0), QStringLiteral("7")));
    QVERIFY(!model.setData(model.index(0), QStringLiteral("7")));  // no change
    QCOMPARE(model.Text(), QStringLiteral("7\n2\n3\n"));
    // The last row of an unended text takes what is typed as it is.
    model.SetText(QStringLiteral("1\n2"));
    QVERIFY(model.setData(model.index(1), QStringLiteral("5")));
    QCOMPARE(model.Text(), QStringLiteral("1\n5"));
}

void LineListTest::undoAndRedoRetraceEveryStep() {
    LineListModel model;
    AppendRun(model, NumberedLines(20, QStringLiteral(".")), 6);
    QSignalSpy undoAvailable(&model, &LineListModel::UndoAvailable);
    std::vector<QString> texts = {model.Text()};
    model.RemoveRows(3, 4);
    texts.push_back(model.Text());
    model.ReplaceRows(5, 2, QStringLiteral("x\ny\nz\n"));
    texts.push_back(model.Text());
    model.setData(model.index(0), QStringLiteral("first"));
    texts.push_back(model.Text());
    model.RemoveRowBlocks({{1, 2}, {8, 9}, {12, 12}});
    texts.push_back(model.Text());
    QVERIFY(undoAvailable.count() > 0 && undoAvailable.last().first().toBool());

    for (auto text = texts.rbegin() + 1; text != texts.rend(); ++text) {
        model.Undo();
        QCOMPARE(model.Text(), *text);
    }
    QVERIFY(!model.CanUndo());
    QCOMPARE(undoAvailable.last().first().toBool(), false);
    for (std::size_t step = 1; step < texts.size(); ++step) {
        model.Redo();
        QCOMPARE(model.Text(), texts[step]);
    }
    QVERIFY(!model.CanRedo());
    // A new edit after undoing drops what could have been redone.
    model.Undo();
    model.RemoveRows(0, 1);
    QVERIFY(!model.CanRedo());
}

void LineListTest::emptyingForgetsTheHistory() {
    LineListModel model;
    model.SetText(QStringLiteral("a\nb\n"));
    model.RemoveRows(0, 1);
    QVERIFY(model.CanUndo());
    model.Clear();
    QVERIFY(!model.CanUndo());
    QCOMPARE(model.Text(), QString());
    QCOMPARE(model.rowCount(), 1);
}

void LineListTest::selectAllAndCopyGiveTheTextBoxText() {
    const QStringList lines = NumberedLines(3000, QStringLiteral(","));
    // The text box as the window had it.
    QPlainTextEdit box;
    QTextCursor cursor(box.document());
    cursor.insertText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    box.selectAll();
    box.copy();
    const QString boxCopy = QGuiApplication::clipboard()->text();
    QGuiApplication::clipboard()->clear();

    ShownList shown;
    AppendRun(shown.Lines(), lines, 1024);
    QTest::keySequence(&shown.list, QKeySequence::SelectAll);
    QTest::keySequence(&shown.list, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), boxCopy);
    QCOMPARE(boxCopy, shown.list.PlainText());

    // Rows apart from one another: each block's rows, one block after the other.
    shown.list.selectionModel()->select(QItemSelection(shown.Lines().index(5), shown.Lines().index(6)),
                                        QItemSelectionModel::ClearAndSelect);
    shown.list.selectionModel()->select(QItemSelection(shown.Lines().index(2), shown.Lines().index(2)),
                                        QItemSelectionModel::Select);
    QTest::keySequence(&shown.list, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[2] + "\n" + lines[5] + "\n" + lines[6]);
}

void LineListTest::keysEditTheRows() {
    ShownList shown;
    AppendRun(shown.Lines(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, 2);

    shown.Select(1, 2);
    QTest::keyClick(&shown.list, Qt::Key_Delete);
    QCOMPARE(shown.list.PlainText(), QStringLiteral("a\nd\n"));
    QTest::keySequence(&shown.list, QKeySequence::Undo);
    QCOMPARE(shown.list.PlainText(), QStringLiteral("a\nb\nc\nd\n"));
    QTest::keySequence(&shown.list, QKeySequence::Redo);
    QCOMPARE(shown.list.PlainText(), QStringLiteral("a\nd\n"));
    QTest::keySequence(&shown.list, QKeySequence::Undo);

    // Cut and paste: the rows move.
    shown.Select(0, 0);
    QTest::keySequence(&shown.list, QKeySequence::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
    QCOMPARE(shown.list.PlainText(), QStringLiteral("b\nc\nd\n"));
    shown.Select(2, 2);
    QTest::keySequence(&shown.list, QKeySequence::Paste);
    QCOMPARE(shown.list.PlainText(), QStringLiteral("b\nc\na\n"));

    // Lines pasted with nothing selected go in before the current row.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\nq\n"));
    shown.list.selectionModel()->clearSelection();
    shown.list.selectionModel()->setCurrentIndex(shown.Lines().index(1), QItemSelectionModel::NoUpdate);
    QTest::keySequence(&shown.list, QKeySequence::Paste);
    QCOMPARE(shown.list.PlainText(), QStringLiteral("b\np\nq\nc\na\n"));

    // Backspace removes as Delete does; Insert puts an empty row above and edits it.
    shown.Select(0, 0);
    QTest::keyClick(&shown.list, Qt::Key_Backspace);
    QCOMPARE(shown.list.PlainText(), QStringLiteral("p\nq\nc\na\n"));
    shown.Select(2, 2);
    QTest::keyClick(&shown.list, Qt::Key_Insert);
    QTRY_VERIFY(Editing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("new"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(shown.list.PlainText(), QStringLiteral("p\nq\nnew\nc\na\n"));

    // Typing over a row replaces its text; Escape keeps the old one.
    shown.Select(0, 0);
    QTest::keyClicks(&shown.list, QStringLiteral("9"));
    QTRY_VERIFY(Editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!Editing());
    QCOMPARE(shown.list.PlainText(), QStringLiteral("p\nq\nnew\nc\na\n"));
    QTest::keyClicks(&shown.list, QStringLiteral("9"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(shown.list.PlainText(), QStringLiteral("9\nq\nnew\nc\na\n"));
}

void LineListTest::typedRowsContinueBelowAndUpDownMoveTheEditor() {
    ShownList shown;
    AppendRun(shown.Lines(), {QStringLiteral("1"), QStringLiteral("2")}, 2);
    shown.Select(2, 2);  // the empty last row
    QTest::keyClick(&shown.list, Qt::Key_Return);
    QTRY_VERIFY(Editing());
    for (const QString& value : {QStringLiteral("3"), QStringLiteral("4")}) {
        const int rows = shown.Lines().rowCount();
        QTest::keyClicks(QApplication::focusWidget(), value);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor goes on in the new empty last row.
        QTRY_COMPARE(shown.Lines().rowCount(), rows + 1);
        QTRY_VERIFY(Editing());
        QCOMPARE(shown.list.currentIndex().row(), rows);
    }
    QCOMPARE(shown.list.PlainText(), QStringLiteral("1\n2\n3\n4\n"));
    QCOMPARE(shown.list.currentIndex().row(), 4);

    // Up edits the row above at the same place; the edit made so far stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTRY_COMPARE(shown.list.currentIndex().row(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTRY_COMPARE(shown.list.currentIndex().row(), 2);
    QCOMPARE(shown.list.PlainText(), QStringLiteral("1\n2\n3\n45\n"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!Editing());
    QCOMPARE(shown.list.PlainText(), QStringLiteral("1\n2\n3\n45\n"));
}

void LineListTest::contextMenuOffersTheTextBoxCommands() {
    ShownList shown;
    AppendRun(shown.Lines(), {QStringLiteral("1"), QStringLiteral("2")}, 2);
    shown.Select(0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("z"));
    QStringList captions;
    QTimer::singleShot(0, [&captions] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            captions << action->text() + (action->isEnabled() ? "" : " (off)");
            // "Delete" removes the selected row.
            if (action->text() == QLatin1String("Delete")) action->trigger();
        }
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), shown.list.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(shown.list.viewport(), &menuEvent);
    QTRY_VERIFY(!captions.isEmpty());
    QCOMPARE(captions, QStringList({"&Undo (off)", "&Redo (off)", "Cu&t", "&Copy", "&Paste", "Delete", "Select All",
                                    "Вставить пусту&ю строку"}));
    QCOMPARE(shown.list.PlainText(), QStringLiteral("2\n"));
}

QTEST_MAIN(LineListTest)
#include "line_list_test.moc"
