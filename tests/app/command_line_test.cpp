// The program's command line: --help says the usage and ends, and an option it does not know is
// refused with the usage; neither starts the program, which would make its folders and files in
// the current folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace quillfer {
namespace {

struct TRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Runs the program with the arguments in an empty folder of its own, with settings of its own.
TRun RunProgram(const QTemporaryDir& folder, const QStringList& arguments) {
  const QTemporaryDir config;
  QProcess program;
  program.setWorkingDirectory(folder.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", config.path());
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(QF_QUILLFER_EXE), arguments);
  TRun run;
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished();
    ADD_FAILURE() << "the program did not end";
    return run;
  }
  run.ExitCode = program.exitCode();
  run.Out = QString::fromLocal8Bit(program.readAllStandardOutput());
  run.Err = QString::fromLocal8Bit(program.readAllStandardError());
  return run;
}

TEST(CommandLineTest, HelpOrAnUnknownOptionSaysTheUsageAndTouchesNothing) {
  const struct {
    QStringList Arguments;
    int ExitCode;
    bool ToError;      // said on the error output, not the standard output
    const char* Says;  // besides the usage
  } cases[] = {{{"--help"}, 0, false, ""},
               {{"-h"}, 0, false, ""},
               {{"--no-such-option"}, 2, true, "no-such-option"},
               {{"--lan-port"}, 2, true, "lan-port"},
               {{"stray"}, 2, true, "stray"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TRun run = RunProgram(folder, c.Arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
    const QString said = c.ToError ? run.Err : run.Out;
    EXPECT_TRUE(said.contains("--lan-address") && said.contains("--help"))
        << "the usage: " << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromLatin1(c.Says))) << said.toStdString();
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "the folder was touched: "
        << QDir(folder.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
               .join(' ')
               .toStdString();
  }
}

}  // namespace
}  // namespace quillfer
