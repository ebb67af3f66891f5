// SPDX-License-Identifier: Apache-2.0
#include "PracticeFixture.h"
#include "app/commands/Commands.h"
#include "app/window/HostWindow.h"
#include "app/window/ImportDialog.h"
#include "app/window/ImportSummary.h"
#include "app/window/WorkDialog.h"
#include "support/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

using orvale::HostWindow;
using orvale::ImportDialog;
using orvale::ImportSummary;
using orvale::WorkDialog;

// The whole program with its window, the user's settings in a folder of the test.
class WindowCommandTest : public PracticeFixture {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
        orvale::Practice::create(path("mine"))->setProperty("region", "03");
    }

    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_configFolder); }

    // Runs the window with a doctor who imports the sample practice, opens it and then closes the program.
    int run()
    {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { act(); });
        poll.start(20);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            ADD_FAILURE() << "the window does not come to its end";
            QApplication::exit(9);
        });
        giveUp.start(60000);
        return orvale::runWindow({"--practice", path("mine")});
    }

    std::string steps() const { return m_steps.join(", ").toStdString(); }

    std::function<void()> m_beforeOpening = [] {};

private:
    // Deals once with each window that comes up.
    void act()
    {
        QWidget *const active = QApplication::activeModalWidget();
        QWidget *const open = active ? active : window();
        if (!open || m_dealtWith.contains(open) || qobject_cast<WorkDialog *>(open))
            return;
        m_dealtWith << open;
        m_steps << (active ? QString::fromLatin1(active->metaObject()->className()).section(u':', -1)
                           : QStringLiteral("window ") + shown(*open));
        if (qobject_cast<ImportSummary *>(open)) {
            m_beforeOpening();
            click(*open, "open");
        } else if (qobject_cast<ImportDialog *>(open)) {
            open->findChild<QLineEdit *>("source")->setText(QStringLiteral(SAMPLES_FOLDER "/practice-tiny"));
            open->findChild<QComboBox *>("region")->setCurrentText("15 – Campania");
            click(*open, "start");
        } else if (const auto box = qobject_cast<QMessageBox *>(open)) {
            later(box, [box] { box->defaultButton()->click(); });
        } else if (m_steps.size() == 1) {
            later(open, [open] { open->findChild<QAction *>("importFromJet")->trigger(); });
        } else {
            later(open, [open] { open->close(); });
        }
    }
    static HostWindow *window()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            const auto found = qobject_cast<HostWindow *>(widget);
            if (found && found->isVisible() && !found->isLoadingPatients())
                return found;
        }
        return nullptr;
    }
    // The name of the practice that the window shows.
    static QString shown(const QWidget &window)
    {
        const auto label = window.findChild<QStatusBar *>()->findChild<QLabel *>();
        return label ? label->text() : QString();
    }
    // When the event that is being handled is over: the doctor's clicks start event loops of their own.
    static void later(QObject *context, const std::function<void()> &act)
    {
        QTimer::singleShot(0, context, act);
    }
    static void click(const QWidget &dialog, const char *button)
    {
        const auto found = dialog.findChild<QPushButton *>(button);
        later(found, [found] { found->click(); });
    }

    const QByteArray m_configFolder = qgetenv("XDG_CONFIG_HOME");
    QStringList m_steps;
    QList<QPointer<QWidget>> m_dealtWith;
};

TEST_F(WindowCommandTest, ImportsAPracticeAndOpensIt)
{
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(steps(), "window mine, ImportDialog, ImportSummary, window archivio-importato");
    EXPECT_EQ(clivara::openUserSettings()->text("CODICE REGIONE"), "15");
    const auto imported = orvale::Practice::open(path("archivio-importato"));
    EXPECT_EQ(imported->property("region"), "15");
    const auto patients = imported->environment().clinical->OpenRecordset(
        "SELECT count(*) FROM archivio WHERE cognome = 'D''Alessio'");
    EXPECT_EQ(patients->Fields(0).number(), 1);
}

TEST_F(WindowCommandTest, ReturnsToThePracticeThatWasOpenWhenTheOtherDoesNotOpen)
{
    m_beforeOpening = [this] { QFile::remove(path("archivio-importato/Tabelle.sqlite")); };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(steps(), "window mine, ImportDialog, ImportSummary, QMessageBox, window mine");
}

TEST_F(WindowCommandTest, SaysInABoxWhyThePracticeDoesNotOpen)
{
    for (const auto &[practice, words] :
         {std::pair(QStringLiteral("postgresql://medico:segreta@127.0.0.1:1/studio"),
                    "non risponde nessun server"),
          {path("nessuna"), "non esiste"}}) {
        QString said;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&said] {
            if (const auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                said = box->text();
                box->accept();
            }
        });
        poll.start(20);
        EXPECT_EQ(orvale::runWindow({"--practice", practice}), 1);
        EXPECT_TRUE(said.contains(words)) << said.toStdString();
        EXPECT_FALSE(said.contains("segreta")) << said.toStdString();
    }
}

} // namespace
