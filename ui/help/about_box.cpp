/*
 * Builds a non-blocking dialog that identifies the program and offers a citation line to copy. The
 * constructor creates the widgets, with only the program's name already filled in, and
 * RetranslateUi then writes the other texts, so the first display and a later change of language
 * take the same path. The line shown and the line copied are both the one that ProgramCitationLine
 * returns. ShowFor keeps one box per window.
 */
#include "ui/help/about_box.h"

#include <QClipboard>
#include <QEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/program_texts.h"
#include "ui/core_texts.h"
#include "ui/help/program_version.h"

namespace peltaro {

namespace {

// The size goes along because a string_view need not end in a null character.
QString AboutText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* AboutLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

}  // namespace

QString ProgramCitationLine()
{
    return AboutBox::tr("%1, versione %2 (%3)")
        .arg(AboutText(ProgramName), QLatin1String(kProgramVersion),
             QLatin1String(kProgramReleaseDate));
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Closing deletes the box, so the next ShowFor builds a new one, with lblCopied empty again.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* name = AboutLabel(QStringLiteral("<b>%1</b>").arg(AboutText(ProgramName)), this,
                            "lblProgramName");
    auto* what = AboutLabel(QString(), this, "lblPurpose");
    auto* version = AboutLabel(QString(), this, "lblVersion");
    auto* licence = AboutLabel(QString(), this, "lblLicence");
    auto* libraries = AboutLabel(QString(), this, "lblLibraries");
    libraries->setTextFormat(Qt::RichText);

    auto* citeCaption = AboutLabel(QString(), this, "lblCitationCaption");
    lblCitation = AboutLabel(QString(), this, "lblCitation");
    // Plain text keeps the shown line identical to the one that cmdCopyLineClick copies, whatever
    // characters it holds.
    lblCitation->setTextFormat(Qt::PlainText);
    lblCitation->setFrameStyle(QFrame::Box | QFrame::Sunken);
    lblCitation->setMargin(4);
    cmdCopyLine = new QPushButton(this);
    cmdCopyLine->setObjectName(QStringLiteral("cmdCopyLine"));
    connect(cmdCopyLine, &QPushButton::clicked, this, &AboutBox::cmdCopyLineClick);
    lblCopied = AboutLabel(QString(), this, "lblCopied");

    auto* buttons = new QDialogButtonBox(this);
    cmdClose = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* widget : {static_cast<QWidget*>(name), static_cast<QWidget*>(what),
                            static_cast<QWidget*>(version), static_cast<QWidget*>(licence),
                            static_cast<QWidget*>(libraries), static_cast<QWidget*>(citeCaption),
                            static_cast<QWidget*>(lblCitation)})
        layout->addWidget(widget);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(cmdCopyLine);
    // The stretch gives the message the rest of the row, so its appearance does not move the
    // button.
    copyRow->addWidget(lblCopied, 1);
    layout->addLayout(copyRow);
    layout->addWidget(buttons);
    cmdClose->setDefault(true);
    setMinimumWidth(460);
    // Comes last: it writes to lblCitation, lblCopied and both buttons, which have to exist by
    // now.
    RetranslateUi();
}

void AboutBox::RetranslateUi()
{
    setWindowTitle(tr("Informazioni su PELTARO"));
    // The result of findChild is used unchecked, so each name passed here must match one given to
    // AboutLabel in the constructor.
    const auto label = [this](const char* name, const QString& text) {
        findChild<QLabel*>(QLatin1String(name))->setText(text);
    };
    // The title without the executable's name in front of it.
    QString purpose = CoreText(ProgramTitle);
    // For "PELTARO_it.EXE: Verificare..." this keeps "Verificare..."; without a colon indexOf
    // gives -1, so mid starts at 0 and keeps the whole title.
    label("lblPurpose", purpose.mid(purpose.indexOf(QLatin1Char(':')) + 1).trimmed());
    label("lblVersion", tr("Versione %1, data della versione %2")
                            .arg(QLatin1String(kProgramVersion), QLatin1String(kProgramReleaseDate)));
    label("lblLicence",
          tr("Licenza: software proprietario, tutti i diritti riservati. Non \u00e8 stata ancora "
             "concessa alcuna licenza di copia, modifica o distribuzione."));
    // The libraries the window program links, with the licences under which they are used.
    const QString qtVersion = QString::fromLatin1(qVersion());
    label("lblLibraries",
          tr("Librerie usate:") + QStringLiteral("<ul><li>")
              + tr("Qt %1 (Core, GUI, Widgets, Print Support, SVG): GNU LGPL versione 3")
                    .arg(qtVersion)
              + QStringLiteral("</li><li>") + tr("Qt Charts %1: GNU GPL versione 3").arg(qtVersion)
              + QStringLiteral("</li></ul>"));
    label("lblCitationCaption", tr("Per citare il programma in una relazione:"));
    lblCitation->setText(ProgramCitationLine());
    // An empty label means that nothing has been copied in this box yet, so a change of language
    // must not bring up the message.
    if (!lblCopied->text().isEmpty())
        lblCopied->setText(tr("Riga copiata negli appunti."));
    cmdCopyLine->setText(tr("C&opia la riga"));
    cmdClose->setText(tr("&Chiudi"));
}

void AboutBox::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

AboutBox* AboutBox::ShowFor(QWidget* window)
{
    // Direct children only, so a box that belongs to a nested window is not taken for this one's;
    // `window` must not be null.
    auto* box = window->findChild<AboutBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (!box)
        box = new AboutBox(window);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

void AboutBox::cmdCopyLineClick()
{
    QGuiApplication::clipboard()->setText(lblCitation->text());
    lblCopied->setText(tr("Riga copiata negli appunti."));
}

}  // namespace peltaro
