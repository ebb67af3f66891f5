// SPDX-License-Identifier: Apache-2.0
#include "app/window/ImportDialog.h"
#include "PracticeFixture.h"
#include "app/practice/Regions.h"
#include "app/window/ImportSummary.h"
#include "app/window/WorkDialog.h"
#include "support/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using clivara::Prompt;
using clivara::PromptButton;
using orvale::ImportDialog;
using orvale::ImportOptions;
using orvale::ImportProgress;
using orvale::ImportReport;
using orvale::ImportSummary;
using orvale::TableProof;

namespace {

// Answers Yes or No to what is asked and notes it.
class AnsweringPrompts final : public clivara::Prompts {
public:
    PromptButton ask(const Prompt &prompt) override
    {
        asked << prompt;
        return prompt.buttons.contains(answer) ? answer : prompt.defaultButton;
    }
    PromptButton answer = PromptButton::No;
    QList<Prompt> asked;
};

TableProof proof(const char *database, const char *table, qint64 rows)
{
    TableProof proof;
    proof.database = database;
    proof.table = table;
    proof.declared = proof.read = proof.written = rows;
    proof.agrees = true;
    return proof;
}

ImportReport goodReport()
{
    ImportReport report;
    report.tables << proof("clinical", "riepil", 8);
    report.practice = "/studio/nuovo";
    report.reportFile = "/studio/nuovo.import.tsv";
    return report;
}

} // namespace

class ImportDialogTest : public PracticeFixture {
protected:
    void SetUp() override
    {
        QDir().mkpath(path("practice"));
        openOver(path("practice"));
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start(5);
    }
    void openOver(const QString &practice)
    {
        m_dialog = std::make_unique<ImportDialog>(
            practice, m_prompts,
            [this](const ImportOptions &options, const std::function<void(const ImportProgress &)> &tell) {
                m_imported << options;
                return m_import(tell);
            });
        m_dialog->show();
    }

    template <typename Widget>
    Widget &widget(const char *name) const
    {
        const auto found = m_dialog->findChild<Widget *>(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QLineEdit &source() const { return widget<QLineEdit>("source"); }
    QLineEdit &target() const { return widget<QLineEdit>("target"); }
    void start() { widget<QPushButton>("start").click(); }
    // Acts on the summary, or on the bar, when it appears.
    void look()
    {
        const auto active = QApplication::activeModalWidget();
        if (m_onWork && qobject_cast<orvale::WorkDialog *>(active))
            m_onWork(*active);
        if (const auto summary = qobject_cast<ImportSummary *>(active)) {
            m_headline = summary->findChild<QLabel *>("headline")->text();
            summary->findChild<QPushButton *>(m_summaryButton)->click();
        }
    }

    AnsweringPrompts m_prompts;
    std::function<ImportReport(const std::function<void(const ImportProgress &)> &)> m_import =
        [](const auto &) { return goodReport(); };
    QList<ImportOptions> m_imported;
    std::unique_ptr<ImportDialog> m_dialog;
    QTimer m_poll;
    std::function<void(QWidget &)> m_onWork;
    QString m_summaryButton = "close";
    QString m_headline;
};

TEST_F(ImportDialogTest, ImportsWhatWasTypedAndOpensIt)
{
    EXPECT_EQ(target().text(), path("archivio-importato"));
    EXPECT_FALSE(widget<QCheckBox>("replace").isChecked());
    EXPECT_EQ(widget<QComboBox>("region").currentText(), "non indicata");
    source().setText(" /studio/dati/ ");
    target().setText(path("a/../nuovo"));
    widget<QComboBox>("region").setCurrentText("15 – Campania");
    m_summaryButton = "open";
    QTest::keyClick(&target(), Qt::Key_Return); // the default button
    ASSERT_EQ(m_imported.size(), 1);
    EXPECT_EQ(m_imported.first().source, "/studio/dati");
    EXPECT_EQ(m_imported.first().target, path("nuovo"));
    EXPECT_EQ(m_imported.first().region, "15");
    EXPECT_FALSE(m_imported.first().replace);
    EXPECT_TRUE(m_headline.startsWith("Importazione riuscita")) << m_headline.toStdString();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->practiceToOpen(), "/studio/nuovo");
    EXPECT_EQ(m_dialog->region(), "15");
    EXPECT_TRUE(m_prompts.asked.isEmpty());
}

TEST_F(ImportDialogTest, OpensNothingWhenTheSummaryIsClosed)
{
    source().setText("/studio");
    start();
    EXPECT_EQ(m_imported.size(), 1);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_dialog->practiceToOpen(), QString());
}

TEST_F(ImportDialogTest, RefusesMissingFoldersAndThePracticeThatIsOpen)
{
    QDir(m_folder.path()).mkpath("elsewhere");
    QFile::link(path("practice"), path("elsewhere/link"));
    const struct {
        QString source, target;
        const char *text;
        QLineEdit &focus;
    } cases[] = {
        {QString(), path("n"), "Indicare la cartella che contiene", source()},
        {"/studio", "  ", "Indicare la cartella del nuovo", target()},
        {"/studio", path("practice"), "aperto in questa finestra", target()},
        {"/studio", path("x/../practice/"), "aperto in questa finestra", target()},
        {"/studio", path("practice/new/one"), "aperto in questa finestra", target()},
        {"/studio", path("elsewhere/link"), "aperto in questa finestra", target()},
        {"/studio", path("elsewhere/link/new"), "aperto in questa finestra", target()},
    };
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    widget<QCheckBox>("replace").setChecked(true);
    m_prompts.answer = PromptButton::Yes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        source().setText(c.source);
        target().setText(c.target);
        m_prompts.asked.clear();
        start();
        ASSERT_EQ(m_prompts.asked.size(), 1);
        EXPECT_NE(m_prompts.asked.first().text.toStdString().find(c.text), std::string::npos)
            << m_prompts.asked.first().text.toStdString();
        EXPECT_TRUE(c.focus.hasFocus());
        EXPECT_EQ(target().text(), c.target);
    }
    EXPECT_TRUE(m_imported.isEmpty());
    // A neighbour whose name only begins alike.
    source().setText("/studio");
    target().setText(path("practice2"));
    start();
    EXPECT_EQ(m_imported.size(), 1);
}

TEST_F(ImportDialogTest, ImportsToAServer)
{
    openOver("postgresql://server:5432/studio");
    EXPECT_EQ(QFileInfo(target().text()).absolutePath(), QDir::homePath());
    source().setText("/studio");
    target().setText(" postgresql://medico:segreto@server/altro ");
    m_summaryButton = "open";
    start();
    ASSERT_EQ(m_imported.size(), 1);
    EXPECT_EQ(m_imported.first().target, "postgresql://medico:segreto@server/altro");
    // Opened as the doctor typed it: the report's name of the practice has no password.
    EXPECT_EQ(m_dialog->practiceToOpen(), m_imported.first().target);
}

TEST_F(ImportDialogTest, AsksBeforeAPracticeGivesWay)
{
    QDir().mkpath(path("other"));
    writeFile("other/Orvale.sqlite", "x");
    source().setText("/studio");
    target().setText(path("other"));
    auto &warning = widget<QWidget>("warning");
    EXPECT_FALSE(warning.isVisible());
    widget<QCheckBox>("replace").setChecked(true);
    EXPECT_TRUE(warning.isVisible());
    start();
    EXPECT_TRUE(m_imported.isEmpty());
    EXPECT_TRUE(m_dialog->isVisible());
    ASSERT_EQ(m_prompts.asked.size(), 1);
    EXPECT_EQ(m_prompts.asked.first().defaultButton, PromptButton::No);
    EXPECT_TRUE(m_prompts.asked.first().text.contains(path("other")));
    m_prompts.answer = PromptButton::Yes;
    start();
    ASSERT_EQ(m_imported.size(), 1);
    EXPECT_TRUE(m_imported.first().replace);
}

TEST_F(ImportDialogTest, TellsAnErrorAndKeepsWhatWasTyped)
{
    source().setText("/studio");
    widget<QComboBox>("region").setCurrentIndex(16);
    m_import = [](const auto &) -> ImportReport { throw orvale::UserError("manca Orvale.mdb"); };
    start();
    ASSERT_EQ(m_prompts.asked.size(), 1);
    EXPECT_EQ(m_prompts.asked.first().text, "manca Orvale.mdb");
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(source().text(), "/studio");
    EXPECT_EQ(m_dialog->region(), "16");
    EXPECT_EQ(m_headline, QString());

    m_import = [](const auto &) -> ImportReport { throw std::bad_alloc(); };
    start();
    EXPECT_EQ(m_prompts.asked.size(), 2);
    m_import = [](const auto &) { return goodReport(); };
    start();
    EXPECT_FALSE(m_headline.isEmpty());
}

TEST_F(ImportDialogTest, NamesTheTableAndGivesUpWhenAsked)
{
    bool wasUndone = false;
    QStringList seen;
    m_import = [&](const std::function<void(const ImportProgress &)> &tell) -> ImportReport {
        try {
            for (int i = 0; i < 1000; ++i) {
                tell({"clinical.riepil2", seen.size() > 0, 1234, 8000, 12345, 70000});
                QThread::msleep(10);
            }
        } catch (...) {
            wasUndone = true;
            throw;
        }
        return {};
    };
    m_onWork = [&](QWidget &work) {
        const QString stage = work.findChild<QLabel *>("stage")->text();
        const QString detail = work.findChild<QLabel *>("detail")->text();
        if (!stage.contains("riepil2") || seen.contains(stage))
            return;
        seen << stage;
        EXPECT_EQ(QString(detail).remove(u'.').remove(u','), "1234 di 8000 righe");
        if (seen.size() == 2)
            work.findChild<QPushButton *>("cancel")->click();
    };
    source().setText("/studio");
    start();
    EXPECT_EQ(seen, (QStringList{"Lettura della tabella riepil2…", "Verifica della tabella riepil2…"}));
    EXPECT_TRUE(wasUndone);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_prompts.asked.isEmpty());
    EXPECT_EQ(m_headline, QString());
}

TEST_F(ImportDialogTest, ProposesFoldersThatAreFree)
{
    EXPECT_EQ(ImportDialog::targetWithin(path("practice")), path("practice"));
    EXPECT_EQ(ImportDialog::targetWithin(m_folder.path()), path("archivio-importato"));
    QDir().mkpath(path("archivio-importato"));
    EXPECT_EQ(ImportDialog::proposedTarget(path("practice/")), path("archivio-importato-2"));
    writeFile("archivio-importato/Orvale.sqlite", "x");
    EXPECT_EQ(ImportDialog::targetWithin(path("archivio-importato")), path("archivio-importato"));
}

TEST(ImportSummary, SetsApartWhatDidNotArrive)
{
    ImportReport report = goodReport();
    report.previousPractice = "/studio/prima"; // its folder held other files
    EXPECT_TRUE(orvale::attentionLines(report).isEmpty());
    TableProof refused = proof("clinical", "PROBLEMS", 8);
    refused.written = 5;
    refused.refused = 3;
    report.refusals << orvale::RefusedCount{"clinical.PROBLEMS", "chiave doppia", 2}
                    << orvale::RefusedCount{"clinical.PROBLEMS", "data impossibile", 1};
    TableProof values = proof("clinical", "esa_ob", 1521);
    values.agrees = false;
    for (const char *name : {"cod_paz", "presmax", "presmin"}) {
        values.columns << orvale::ColumnProof();
        values.columns.last().name = name;
        values.columns.last().agrees = values.columns.size() == 1;
    }
    TableProof rows = proof("codes", "icd9", 135);
    rows.read = rows.written = 134;
    rows.agrees = false;
    report.tables << refused << values << rows;
    EXPECT_EQ(orvale::attentionLines(report),
              (QStringList{"PROBLEMS: 2 righe rifiutate – chiave doppia",
                           "PROBLEMS: 1 riga rifiutata – data impossibile",
                           "esa_ob: valori diversi dall'origine in presmax, presmin",
                           "icd9: 135 righe dichiarate dal file, 134 lette, 134 scritte",
                           "L'archivio di prima è conservato in /studio/prima"}));

    ImportSummary summary(report);
    summary.show();
    EXPECT_TRUE(summary.findChild<QWidget *>("attention")->isVisible());
    EXPECT_EQ(summary.findChild<QLabel *>("headline")->text(),
              "Importazione finita, ma non tutto è stato portato.");
    summary.findChild<QPushButton *>("copy")->click();
    const QString copied = QApplication::clipboard()->text();
    for (const QString &part :
         orvale::attentionLines(report) + orvale::summaryLines(report) + orvale::tableLines(report))
        EXPECT_TRUE(copied.contains(part)) << part.toStdString();
    EXPECT_EQ(summary.findChild<QLineEdit *>("reportFile")->text(), report.reportFile);
    ImportSummary good(goodReport());
    good.show();
    EXPECT_FALSE(good.findChild<QWidget *>("attention")->isVisible());
}
