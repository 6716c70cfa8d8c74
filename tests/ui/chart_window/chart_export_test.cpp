// The chart as files, on paper and on the clipboard.

#include "ui/chart_window/chart_export.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>

#include "merivo/ui/chart_window/chart_overlays.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "support/file_size_limit.h"
#include "support/qprocess_children.h"
#include "ui/chart_window/control_chart_panel.h"
#include "ui/chart_window/diamond_marks.h"
#include "ui/chart_window/plot_overlay.h"
#include "ui/chart_window/reference_lines.h"
#include "ui/chart_window/studied_line.h"

using merivo::ui::ImageFormat;
using merivo::ui::TForm2;

Q_DECLARE_METATYPE(ImageFormat)

namespace {

std::vector<float> Series(int n) {
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) values.push_back(5.0f + 0.4f * static_cast<float>(std::sin(0.7 * i + 0.2)));
    return values;
}

// A student's task, as a run of the window names it.
merivo::ui::ChartSubject Student() {
    merivo::ui::ChartSubject subject;
    subject.fullName = QStringLiteral("Заданов Варлам Ипатович");
    subject.seed = 1730372799;
    subject.operation = 3;
    return subject;
}

std::unique_ptr<TForm2> ShownWindowOf(const std::vector<float>& values, const merivo::ui::ChartOverlays& overlays = {},
                                      const merivo::ui::ChartSubject& subject = {}) {
    merivo::ui::RememberedChartOverlays() = overlays;
    auto form = std::make_unique<TForm2>();
    form->Panel()->SetSubject(subject);
    form->Panel()->SetData(values, 6.0f, 4.0f);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return form;
}

std::unique_ptr<TForm2> ShownWindow(int n, const merivo::ui::ChartOverlays& overlays = {},
                                    const merivo::ui::ChartSubject& subject = {}) {
    return ShownWindowOf(Series(n), overlays, subject);
}

merivo::ui::ChartOverlays AllOverlays() {
    merivo::ui::ChartOverlays overlays;
    overlays.controlLimits = overlays.ruleViolations = overlays.movingRangeChart = overlays.histogram = true;
    return overlays;
}

int Count(const QByteArray& text, const char* what) { return static_cast<int>(text.count(what)); }

// How many points each polyline of an SVG drawing passes, longest first.
QList<int> PolylinePoints(const QByteArray& svg) {
    QList<int> counts;
    const QRegularExpression polyline(QStringLiteral("<polyline[^>]* points=\"([^\"]*)\""));
    for (auto match = polyline.globalMatch(QString::fromUtf8(svg)); match.hasNext();) {
        counts << static_cast<int>(match.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }
    std::sort(counts.begin(), counts.end(), std::greater<>());
    return counts;
}

// Runs `inspect` on the modal dialog that `open` opens, from inside its loop.
template <typename Dialog, typename Inspect>
bool WithModal(const std::function<void()>& open, Inspect inspect) {
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        seen = true;
        inspect(dialog);
    });
    open();
    return seen;
}

}  // namespace

class ChartExportTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { merivo::ui::RememberedChartOverlays() = {}; }

    void formatByExtensionOrFilter_data();
    void formatByExtensionOrFilter();
    void pngIsTheWindowAsShown();
    void svgIsADrawingWithOneMarkerPerPoint();
    void denseDrawingsKeepEveryPoint();
    void pdfIsAPageTheSizeOfTheChart();
    void filesShowTheOverlaysOnScreen();
    void aFailedSaveKeepsTheOldFile();
    void saveCommandAsksForANameAndWrites();
    void saveDialogOffersTheStudentsNameAndStaysOpenForAMissingFolder();
    void picturesCarryTheStudentsCaption();
    void svgTextsAreCentredWhateverTheRenderersFont();
    void printPreviewIsLandscape();
    void printingFitsTheChartToThePage();
    void copyPutsThePictureOnTheClipboard();
};

void ChartExportTest::formatByExtensionOrFilter_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<ImageFormat>("format");
    QTest::newRow("extension wins over filter") << "/t/chart.svg"
                                                << "PNG (*.png)"
                                                << "/t/chart.svg" << ImageFormat::Svg;
    QTest::newRow("extension in capitals") << "/t/chart.PDF"
                                           << "PNG (*.png)"
                                           << "/t/chart.PDF" << ImageFormat::Pdf;
    QTest::newRow("no extension: the filter's") << "/t/chart"
                                                << "PDF (*.pdf)"
                                                << "/t/chart.pdf" << ImageFormat::Pdf;
    QTest::newRow("another extension: the filter's added") << "/t/chart.v2"
                                                           << "SVG (*.svg)"
                                                           << "/t/chart.v2.svg" << ImageFormat::Svg;
    QTest::newRow("no filter: PNG") << "/t/chart"
                                    << ""
                                    << "/t/chart.png" << ImageFormat::Png;
}

void ChartExportTest::formatByExtensionOrFilter() {
    QFETCH(QString, chosen);
    QFETCH(QString, filter);
    QFETCH(QString, fileName);
    QFETCH(ImageFormat, format);
    const merivo::ui::SaveTarget target = merivo::ui::ResolveSaveTarget(chosen, filter);
    QCOMPARE(target.fileName, fileName);
    QCOMPARE(target.format, format);
    QVERIFY(merivo::ui::ImageFileFilters().split(QStringLiteral(";;")).size() == 3);
}

void ChartExportTest::pngIsTheWindowAsShown() {
    auto form = ShownWindow(80);
    QVERIFY(form);
    QImage png;
    QVERIFY(png.loadFromData(merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Png), "PNG"));
    const qreal ratio = form->devicePixelRatioF();
    QCOMPARE(png.size(), form->Panel()->size() * ratio);
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32),
             form->Chart1->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void ChartExportTest::svgIsADrawingWithOneMarkerPerPoint() {
    const int n = 137;
    auto form = ShownWindow(n);
    QVERIFY(form);
    const QByteArray svg = merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Svg);
    // The diamonds are the drawing's only paths; the lines are polylines; no
    // picture inside, the title as text.
    QCOMPARE(Count(svg, "<path"), n);
    QCOMPARE(Count(svg, "<image"), 0);
    QVERIFY(svg.contains(QStringLiteral(">Контрольная карта индивидуальных значений</text>").toUtf8()));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox().size(), form->Panel()->size());
    // The picture of the window, with its diamonds, is back after the drawing.
    QVERIFY(!form->Series1->lightMarker().isNull());
}

void ChartExportTest::denseDrawingsKeepEveryPoint() {
    // More points than the window draws one by one, with the moving-range chart.
    const int n = 3 * static_cast<int>(merivo::ui::StudiedLine::kMostPointsDrawnWhole);
    merivo::ui::ChartOverlays overlays;
    overlays.movingRangeChart = true;
    // One value far above the others: the one point whose diamond stands apart.
    std::vector<float> values = Series(n);
    values[n / 2] = 7.5f;
    auto form = ShownWindowOf(values, overlays);
    QVERIFY(form);
    const QList<QPointF> onScreen = form->Series1->points();
    QVERIFY(onScreen.size() < n);
    auto* axisX = static_cast<QValueAxis*>(form->Chart1->chart()->axes(Qt::Horizontal).front());
    const std::pair range(axisX->min(), axisX->max());
    const QList<QPointF> diamonds = form->Panel()->StudiedDrawing()->Diamonds()->Points();
    QCOMPARE(diamonds, QList<QPointF>({QPointF(n / 2 + 1, 7.5)}));
    const QImage before = form->Panel()->grab().toImage();

    const QByteArray svg = merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Svg);
    // The studied line through every point, the moving ranges through every
    // range; the diamonds as shapes where the window draws them.
    const QList<int> polylines = PolylinePoints(svg);
    QVERIFY(polylines.size() >= 2);
    QCOMPARE(polylines[0], n);
    QCOMPARE(polylines[1], n - 1);
    QCOMPARE(Count(svg, "<path"), diamonds.size());
    QCOMPARE(Count(svg, "<image"), 0);
    const QByteArray pdf = merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Pdf);
    QCOMPARE(Count(pdf, "/Subtype /Image"), 0);

    // The window is as it was.
    QCOMPARE(form->Series1->points(), onScreen);
    QVERIFY(form->Series1->isVisible());
    QCOMPARE(std::pair(axisX->min(), axisX->max()), range);
    QCOMPARE(form->Panel()->grab().toImage(), before);
}

void ChartExportTest::pdfIsAPageTheSizeOfTheChart() {
    auto form = ShownWindow(60);
    QVERIFY(form);
    const QByteArray pdf = merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Pdf);
    QVERIFY(pdf.startsWith("%PDF-"));
    // One page of the panel's size at 96 dots per inch, in points.
    const QSizeF points = QSizeF(form->Panel()->size()) * 0.75;
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(pdf));
    QVERIFY(match.hasMatch());
    QVERIFY(std::abs(match.captured(1).toDouble() - points.width()) < 1.0);
    QVERIFY(std::abs(match.captured(2).toDouble() - points.height()) < 1.0);
    QCOMPARE(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page\r") + Count(pdf, "/Type /Page "), 1);
    // No pictures: the drawing is made of paths and text.
    QCOMPARE(Count(pdf, "/Subtype /Image"), 0);
}

void ChartExportTest::filesShowTheOverlaysOnScreen() {
    auto form = ShownWindow(60, AllOverlays());
    QVERIFY(form);
    const QByteArray svg = merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Svg);
    for (const char* text : {"Карта скользящих размахов", "Гистограмма", "ВГР", "НГР"}) {
        QVERIFY2(svg.contains(QByteArray(text)), text);
    }
    QImage png;
    QVERIFY(png.loadFromData(merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Png), "PNG"));
    QCOMPARE(png.size(), form->Panel()->size() * form->devicePixelRatioF());
}

void ChartExportTest::aFailedSaveKeepsTheOldFile() {
    auto form = ShownWindow(60);
    QVERIFY(form);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("chart.png"));
    {
        QFile old(fileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old chart");
    }
    // Files of this process may not grow beyond 1000 bytes for a moment.
    std::optional<merivo::ui::ChartSaveFailure> failure;
    {
        const merivo::testing_support::FileSizeLimit limit(1000);
        QVERIFY(limit.Set());
        failure = merivo::ui::SaveChart(*form->Panel(), fileName, ImageFormat::Png);
    }

    QVERIFY(failure.has_value());
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old chart"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("chart.png")}));

    // Without the limit the same save replaces it.
    QVERIFY(!merivo::ui::SaveChart(*form->Panel(), fileName, ImageFormat::Png));
    QVERIFY(!QImage(fileName).isNull());
}

void ChartExportTest::saveCommandAsksForANameAndWrites() {
    auto form = ShownWindow(60);
    QVERIFY(form);
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("лабораторная.svg"));
    QString suggested;
    const bool asked = WithModal<QFileDialog>([&] { QTest::keySequence(form.get(), QKeySequence::Save); },
                                              [&](QFileDialog* dialog) {
                                                  // As the user types it: the name field has the focus, and
                                                  // selectFile would leave a focused field alone.
                                                  auto* name =
                                                      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                                  if (name == nullptr) return;
                                                  suggested = name->text();
                                                  name->setText(typed);
                                                  QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                                              });
    QVERIFY(asked);
    QCOMPARE(suggested, QStringLiteral("Контрольная карта.png"));
    QFile saved(typed);
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
    QCOMPARE(Count(saved.readAll(), "<path"), 60);
}

void ChartExportTest::saveDialogOffersTheStudentsNameAndStaysOpenForAMissingFolder() {
    auto form = ShownWindow(60, {}, Student());
    QVERIFY(form);
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("нет такой папки/карта.png"));
    const QString typed = folder.filePath(QStringLiteral("карта"));
    QString suggested;
    QString refusal;
    bool openAfterRefusal = false;
    const bool asked = WithModal<QFileDialog>(
        [&] { form->SaveImage(); },
        [&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) return;
            suggested = name->text();
            name->setText(missing);
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) return;
                refusal = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            openAfterRefusal = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            // A name without an extension takes the chosen format's.
            name->setText(typed);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
    QVERIFY(asked);
    QCOMPARE(suggested, QStringLiteral("Заданов Варлам Ипатович — контрольная карта.png"));
    QVERIFY2(refusal.contains(QStringLiteral("не существует")), qPrintable(refusal));
    QVERIFY(openAfterRefusal);
    QVERIFY(!QImage(typed + QStringLiteral(".png")).isNull());
    QVERIFY(!QFileInfo::exists(missing));
}

void ChartExportTest::picturesCarryTheStudentsCaption() {
    auto form = ShownWindow(60, AllOverlays(), Student());
    QVERIFY(form);
    const QString caption = form->Panel()->CaptionLine();
    QCOMPARE(caption, QStringLiteral("Заданов Варлам Ипатович · зерно 1730372799 · 3-я контрольная операция · "
                                     "измерений: 60"));

    // The picture: the window as shown, and the caption below it.
    const qreal ratio = form->devicePixelRatioF();
    QImage png;
    QVERIFY(png.loadFromData(merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Png), "PNG"));
    const QSize panel = form->Panel()->size() * ratio;
    QCOMPARE(png.width(), panel.width());
    QVERIFY(png.height() > panel.height() + 10 * ratio);
    QCOMPARE(png.copy(QRect(QPoint(0, 0), panel)).convertToFormat(QImage::Format_RGB32),
             form->Panel()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    int dark = 0;
    for (int y = panel.height(); y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) dark += qGray(png.pixel(x, y)) < 100 ? 1 : 0;
    }
    QVERIFY2(dark > 100, qPrintable(QString("%1 dark pixels under the chart").arg(dark)));
    QGuiApplication::clipboard()->clear();
    form->Copy();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), png.size());

    // The drawing: the caption as its text and its description.
    const QByteArray svg = merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Svg);
    QVERIFY(svg.contains(("<desc>" + caption + "</desc>").toUtf8()));
    QVERIFY(svg.contains(QStringLiteral("Заданов Варлам Ипатович").toUtf8()));

    // The PDF file and the printed page, read back as text.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    if (!merivo::testing_support::kQProcessCanStartChildren) QSKIP(merivo::testing_support::kNoQProcessChildren);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("file.pdf"));
    QVERIFY(!merivo::ui::SaveChart(*form->Panel(), file, ImageFormat::Pdf));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("page.pdf")));
    merivo::ui::PrintChart(*form->Panel(), printer);
    for (const QString& pdf : {file, printer.outputFileName()}) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        QVERIFY2(
            text.contains(QStringLiteral("Заданов Варлам Ипатович")) && text.contains(QStringLiteral("1730372799")),
            qPrintable(pdf + QStringLiteral(": ") + text.right(200)));
    }
}

void ChartExportTest::svgTextsAreCentredWhateverTheRenderersFont() {
    auto form = ShownWindow(60, {}, Student());
    QVERIFY(form);
    QString svg = QString::fromUtf8(merivo::ui::ChartFileBytes(*form->Panel(), ImageFormat::Svg));
    const QRegularExpression text(QStringLiteral("<text\\b[^>]*>"));
    int texts = 0;
    for (auto it = text.globalMatch(svg); it.hasNext(); ++texts) {
        QVERIFY(it.next().captured(0).contains(QStringLiteral("text-anchor=\"middle\"")));
    }
    QVERIFY(texts > 10);

    // A renderer whose font is narrower than Qt's, as another system's may
    // be: every text three quarters as wide. The title still stands in the
    // middle of its silver box.
    const QRegularExpression size(QStringLiteral("font-size=\"([0-9.]+)\""));
    QString narrower;
    qsizetype copied = 0;
    for (auto it = size.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        narrower += svg.mid(copied, match.capturedStart() - copied);
        narrower += QStringLiteral("font-size=\"%1\"").arg(match.captured(1).toDouble() * 0.75);
        copied = match.capturedEnd();
    }
    narrower += svg.mid(copied);
    QSvgRenderer renderer(narrower.toUtf8());
    QVERIFY(renderer.isValid());
    QImage image(renderer.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QRect box =
        form->Panel()->TitleBoxItem()->mapRectToScene(form->Panel()->TitleBoxItem()->rect()).toAlignedRect();
    const int row = box.center().y();
    int left = image.width(), right = -1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(image.pixel(x, y)) >= 100) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    QVERIFY2(right > left, qPrintable(QString("no title text in row %1").arg(row)));
    const double offCentre = (left + right) / 2.0 - box.center().x();
    QVERIFY2(std::abs(offCentre) <= 3.0,
             qPrintable(QString("the title's middle is %1 pixels off the box's (text %2..%3, box %4..%5)")
                            .arg(offCentre)
                            .arg(left)
                            .arg(right)
                            .arg(box.left())
                            .arg(box.right())));
}

void ChartExportTest::printPreviewIsLandscape() {
    auto form = ShownWindow(60);
    QVERIFY(form);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    const bool shown = WithModal<QPrintPreviewDialog>([&] { QTest::keySequence(form.get(), QKeySequence::Print); },
                                                      [&](QPrintPreviewDialog* preview) {
                                                          orientation = preview->printer()->pageLayout().orientation();
                                                          preview->reject();
                                                      });
    QVERIFY(shown);
    QCOMPARE(orientation, QPageLayout::Landscape);
}

// The height of the first word `word` in the text layer of a PDF, in points,
// by poppler's pdftotext; nothing when the word is not there.
std::optional<double> WordHeight(const QString& pdf, const QString& word) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000)) return std::nullopt;
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QRegularExpression box(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">%1</word>")
            .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = box.match(page);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(2).toDouble() - match.captured(1).toDouble();
}

void ChartExportTest::printingFitsTheChartToThePage() {
    merivo::ui::ChartOverlays limits;
    limits.controlLimits = true;
    auto form = ShownWindow(60, limits);
    QVERIFY(form);
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("page.pdf")));
    printer.setPageOrientation(QPageLayout::Landscape);
    merivo::ui::PrintChart(*form->Panel(), printer);
    QFile page(printer.outputFileName());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray pdf = page.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(Count(pdf, "/Subtype /Image"), 0);
    // The page is wider than high.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf));
    QVERIFY(match.hasMatch());
    QVERIFY(match.captured(1).toDouble() > match.captured(2).toDouble());

    // The labels of the control limits keep their size against the chart on
    // the printer's many dots per inch: about that of the title's letters.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    if (!merivo::testing_support::kQProcessCanStartChildren) QSKIP(merivo::testing_support::kNoQProcessChildren);
    const auto title = WordHeight(printer.outputFileName(), QStringLiteral("Контрольная"));
    const auto label = WordHeight(printer.outputFileName(), QStringLiteral("ВГР"));
    QVERIFY(title && label);
    QVERIFY2(*label<1.5 * *title&& * label> 0.5 * *title,
             qPrintable(QString("label %1 pt high, title %2 pt").arg(*label).arg(*title)));
}

void ChartExportTest::copyPutsThePictureOnTheClipboard() {
    auto form = ShownWindow(60);
    QVERIFY(form);
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(form.get(), QKeySequence::Copy);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), form->Panel()->size() * form->devicePixelRatioF());
}

QTEST_MAIN(ChartExportTest)
#include "chart_export_test.moc"
