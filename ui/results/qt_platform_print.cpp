// Printing of QtPlatform: plain text on the default printer, without a dialog, or on the printer
// chosen in the system's print dialog.
//
// Qt's own CUPS engine hands the job to the scheduler and drops the answer, so a queue that
// refuses the job would go unreported. The text is therefore rendered into a PDF file on the
// default printer's page and submitted through libcups here, after asking the scheduler whether
// the queue takes jobs at all; every refusal carries the scheduler's own reason.
#include <QCoreApplication>
#include <iterator>
#include <stdexcept>
#include <string>

#include <cups/cups.h>

#include <QDir>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include "ui/error_texts.h"
#include "ui/qt_platform.h"
#include "ui/results/printer_text_device.h"

namespace peltaro {

namespace {

// Frees an IPP message when it goes out of scope.
struct IppResponse {
    ipp_t* ipp;
    ~IppResponse() { ippDelete(ipp); }
};

std::string TextAttribute(ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    std::string text;
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
        const char* value = ippGetString(attribute, i, nullptr);
        if (!value || !*value || std::string(value) == "none")
            continue;
        if (!text.empty())
            text += ", ";
        text += value;
    }
    return text;
}

// Throws when the scheduler says the queue takes no jobs (it rejects them) or will not print
// them (it is stopped, so a job would wait there unseen). The reason is the queue's state
// message, else its state reasons.
void CheckQueueTakesJobs(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                         "printer-state-message", "printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const IppResponse response{cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")};
    if (!response.ipp || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw std::runtime_error(
            QCoreApplication::translate("Printing", "La stampante %1 non \u00e8 raggiungibile: %2")
                .arg(QString::fromStdString(queue), QString::fromUtf8(cupsLastErrorString()))
                .toStdString());

    std::string reason = TextAttribute(response.ipp, "printer-state-message");
    if (reason.empty())
        reason = TextAttribute(response.ipp, "printer-state-reasons");
    const std::string because = reason.empty() ? std::string() : ": " + reason;

    ipp_attribute_t* accepting =
        ippFindAttribute(response.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !ippGetBoolean(accepting, 0))
        throw std::runtime_error(
            (QCoreApplication::translate("Printing", "La stampante %1 non accetta lavori")
                 .arg(QString::fromStdString(queue))
                 .toStdString())
            + because);
    ipp_attribute_t* state = ippFindAttribute(response.ipp, "printer-state", IPP_TAG_ENUM);
    if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        throw std::runtime_error(
            (QCoreApplication::translate("Printing", "La stampante %1 \u00e8 ferma")
                 .arg(QString::fromStdString(queue))
                 .toStdString())
            + because);
}

}  // namespace

void QtPlatform::printText(const PrintedText& job)
{
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull())
        throw std::runtime_error(
            QCoreApplication::translate("Printing",
                                        "Non \u00e8 stata scelta alcuna stampante predefinita")
                .toStdString());
    const std::string queue = defaultPrinter.printerName().toStdString();
    CheckQueueTakesJobs(queue);

    QTemporaryFile output(QDir::tempPath() + QStringLiteral("/peltaro-print-XXXXXX.pdf"));
    if (!output.open())
        throw std::runtime_error(
            QCoreApplication::translate("Printing", "Impossibile preparare il lavoro di stampa: %1")
                .arg(ReasonText(output.errorString()))
                .toStdString());
    output.close();
    {
        // HighResolution: the printer's own resolution sets the font's size in device units.
        // The default printer's page layout (paper and printable area) carries over to the
        // file that goes to it.
        QPrinter printer(defaultPrinter, QPrinter::HighResolution);
        const QPageLayout layout = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output.fileName());
        printer.setPageLayout(layout);
        PrinterTextDevice device(printer, job.font, {job.title, job.dateLine});
        device.Open();
        device.Write(job.text);
        device.Close();
    }
    // The job is given no document name.
    const QByteArray file = output.fileName().toLocal8Bit();
    if (cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), file.constData(), nullptr, 0, nullptr) == 0)
        throw std::runtime_error(
            QCoreApplication::translate("Printing", "La stampante %1 ha rifiutato il lavoro: %2")
                .arg(QString::fromStdString(queue), QString::fromUtf8(cupsLastErrorString()))
                .toStdString());
}

bool QtPlatform::printTextWithDialog(QWidget* parent, const PrintedText& job)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("QtPlatform", "Stampa"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrinterTextDevice device(printer, job.font, {job.title, job.dateLine});
    device.Open();
    device.Write(job.text);
    device.Close();
    return true;
}

}  // namespace peltaro
