/*
 * Holds the help window's text and the start-up tips as two fixed lists of lines, plus the help
 * window's list of contents. Each function builds its list once, on the first call, and from then
 * on returns a const reference to it. Pages are not stored here: HelpPages and TipPages in the
 * header give each page as a first and last index into these lists, and PageText cuts a page out
 * with mid. So the position of every line matters, and the trailing index comments are what those
 * tables count against.
 */
#include "app/gui/help_window/help_texts.h"

namespace quillfer {

// Each page after the first begins with the blank line that ends the page before.
const QStringList& HelpLines() {
  static const QStringList lines = {
      QStringLiteral("Quillfer"),                                                             // 0
      QStringLiteral("A Calculator for Named Equations"),                                     // 1
      QStringLiteral(""),                                                                     // 2
      QStringLiteral("Quillfer keeps equations under a name and a description,"),             // 3
      QStringLiteral("together with their variables, a picture, a group and a comment."),     // 4
      QStringLiteral("Type an equation over its variables, press Go for the result,"),        // 5
      QStringLiteral("and let Quillfer find its derivatives and its integral."),              // 6
      QStringLiteral(""),                                                                     // 7
      QStringLiteral("Operators offered:"),                                                   // 8
      QStringLiteral("+  -  *  /  ^  (sum, difference, product, quotient, power)"),           // 9
      QStringLiteral("A leading minus binds first: -x^2 is (-x)^2, 9 for x = 3; write"),      // 10
      QStringLiteral("-(x^2) for -9, and exp(-(x^2)/2) for the normal density."),             // 11
      QStringLiteral("^ groups from the left: 2^3^2 is (2^3)^2 = 64, 2^(3^2) is 512."),       // 12
      QStringLiteral("Functions offered:  abs  exp  lg  ln  sqrt"),                           // 13
      QStringLiteral("sin  cos  tan  sec  cotan  cosec   arcsin  arccos  arctan  arcsec"),    // 14
      QStringLiteral("sinh  cosh  tanh  coth  sech"),                                         // 15
      QStringLiteral("Choose an entry of the operator list to insert it into the equation"),  // 16
      QStringLiteral("at the cursor."),                                                       // 17
      QStringLiteral(""),                                                                     // 18
      QStringLiteral(""),                                                                     // 19
      QStringLiteral("Save and Calculate Equation Variables"),                                // 20
      QStringLiteral(""),                                                                     // 21
      QStringLiteral("Press Add, then enter a name and a description for the equation."),     // 22
      QStringLiteral("Set the number of variables and fill the grid: a name, a"),             // 23
      QStringLiteral("description and a value for each variable."),                           // 24
      QStringLiteral("Type the equation with those names in the equation box and"),           // 25
      QStringLiteral("press Go (or Enter): the result is shown beside the buttons and"),      // 26
      QStringLiteral("written at the top of the comment."),                                   // 27
      QStringLiteral("Derivative writes the derivative by each variable the equation"),       // 28
      QStringLiteral("uses into the comment; Integral, by the variable typed first."),        // 29
      QStringLiteral("Press Save to keep the equation, its variables and its data."),         // 30
      QStringLiteral("A picture for the equation is chosen by double clicking its box."),     // 31
      QStringLiteral("Choose a saved equation from the list or the tree to open it."),        // 32
      QStringLiteral("A variable named e, I, Pi or True means its value, not a constant."),   // 33
      QStringLiteral(""),                                                                     // 34
      QStringLiteral("Create Equation Dependencies"),                                         // 35
      QStringLiteral(""),                                                                     // 36
      QStringLiteral("The result of one equation can feed a variable of another."),           // 37
      QStringLiteral("1. Select the receiving equation's item in the tree on the right."),    // 38
      QStringLiteral("2. Select the variable's row in the grid on the left."),                // 39
      QStringLiteral("3. Choose the supplying equation in the list at the top left."),        // 40
      QStringLiteral("4. Press Match."),                                                      // 41
      QStringLiteral("The supplying equation then appears below the receiving one in"),       // 42
      QStringLiteral("the tree, with the variable it feeds and its result."),                 // 43
      QStringLiteral("Check Use Sub Equation Totals in Match Variables to calculate"),        // 44
      QStringLiteral("with the linked results instead of the stored values."),                // 45
      QStringLiteral("Delete on a linked item removes the link only."),                       // 46
      QStringLiteral(""),                                                                     // 47
      QStringLiteral(""),                                                                     // 48
      QStringLiteral("Sort and Search for Equations"),                                        // 49
      QStringLiteral(""),                                                                     // 50
      QStringLiteral("Sort orders the equation list and tree by name, by date, by the"),      // 51
      QStringLiteral("order in which the equations were added, or by group (all or one)."),   // 52
      QStringLiteral("Enter a name, a date or a sequence number to search for it."),          // 53
      QStringLiteral("Cancel leaves the order as it was."),                                   // 54
      QStringLiteral(""),                                                                     // 55
      QStringLiteral("Enter and Maintain Extended Data"),                                     // 56
      QStringLiteral(""),                                                                     // 57
      QStringLiteral("The Data tab keeps a table of value rows for each equation:"),          // 58
      QStringLiteral("one column for each variable and one for the result. Calculate"),       // 59
      QStringLiteral("works out every row; with Use Results from Dependents ticked it"),      // 60
      QStringLiteral("first copies each linked equation's results, its rows paired with"),    // 61
      QStringLiteral("these in the order they were made (ID), however the grid is sorted."),  // 62
      QStringLiteral("Rows are added, edited and deleted in the grid, and the table is"),     // 63
      QStringLiteral("imported from and exported to comma-separated text."),                  // 64
      QStringLiteral(""),                                                                     // 65
      QStringLiteral("Produce Graphs and Charts"),                                            // 66
      QStringLiteral(""),                                                                     // 67
      QStringLiteral("The Graphs tab draws two columns of data tables against each"),         // 68
      QStringLiteral("other: choose the equation and the variable of each axis."),            // 69
      QStringLiteral("Draw them as a line, bar or pie chart, and save the chart as"),         // 70
      QStringLiteral("a picture file."),                                                      // 71
      QStringLiteral(""),                                                                     // 72
      QStringLiteral("Print Equations, Data, and Graphs"),                                    // 73
      QStringLiteral(""),                                                                     // 74
      QStringLiteral("Print prints a list of equations with their variables, the"),           // 75
      QStringLiteral("data table of the current equation, or the chart of the Graphs"),       // 76
      QStringLiteral("tab. Choose the range of equation names to print; the size of"),        // 77
      QStringLiteral("the printed text is set in the Options."),                              // 78
      QStringLiteral(""),                                                                     // 79
      QStringLiteral(""),                                                                     // 80
      QStringLiteral("Share Data over the LAN"),                                              // 81
      QStringLiteral(""),                                                                     // 82
      QStringLiteral("Copies of Quillfer running on the local network find each other."),     // 83
      QStringLiteral("On the Share tab of the Options, press Connect to list the other"),     // 84
      QStringLiteral("users, choose a user and check the equations to send in the"),          // 85
      QStringLiteral("tree, then press Send."),                                               // 86
      QStringLiteral("Equations received from others are added to your own, with"),           // 87
      QStringLiteral("their variables, links and data tables; a name already in use"),        // 88
      QStringLiteral("receives a new one."),                                                  // 89
      QStringLiteral(""),                                                                     // 90
      QStringLiteral("Quillfer Options"),                                                     // 91
      QStringLiteral(""),                                                                     // 92
      QStringLiteral("Styles: choose the look of the program from the list."),                // 93
      QStringLiteral("General: the picture for items, the folder of the data files,"),        // 94
      QStringLiteral("the equation loaded at start up, the height, font, size and"),          // 95
      QStringLiteral("colour of the items of the tree, the size of printed text and"),        // 96
      QStringLiteral("whether these quick tips show at start up."),                           // 97
      QStringLiteral("Share: your name on the network and the equations to send."),           // 98
      QStringLiteral("Backup / Restore: copy all equation files and data tables to"),         // 99
      QStringLiteral("a folder, a drive or a device, and copy them back."),                   // 100
      QStringLiteral("Press Save to keep the settings."),                                     // 101
      QStringLiteral(""),                                                                     // 102
      QStringLiteral("About Quillfer"),                                                       // 103
      QStringLiteral(""),                                                                     // 104
      QStringLiteral("Quillfer: a calculator for named equations, their links,"),             // 105
      QStringLiteral("data tables and charts."),                                              // 106
      QStringLiteral(""),                                                                     // 107
      QStringLiteral(""),                                                                     // 108
      QStringLiteral(""),                                                                     // 109
      QStringLiteral(""),                                                                     // 110
      QStringLiteral(""),                                                                     // 111
      QStringLiteral(""),                                                                     // 112
      QStringLiteral(""),                                                                     // 113
  };
  return lines;
}

const QStringList& TipLines() {
  static const QStringList lines = {
      QStringLiteral("Welcome to Quillfer"),                                                // 0
      QStringLiteral(""),                                                                   // 1
      QStringLiteral("To make your first equation:"),                                       // 2
      QStringLiteral("1. Enter a name and a description for it."),                          // 3
      QStringLiteral("2. Fill the grid with the names and values of its variables."),       // 4
      QStringLiteral("3. Type the equation with those names in the equation box."),         // 5
      QStringLiteral("4. Press Go to calculate it."),                                       // 6
      QStringLiteral("5. Press Save to keep it."),                                          // 7
      QStringLiteral("Your equations are kept in the list at the top left and in"),         // 8
      QStringLiteral("the tree on the right."),                                             // 9
      QStringLiteral("Mind: -x^2 is (-x)^2 and 2^3^2 is (2^3)^2; the Help tells more."),    // 10
      QStringLiteral(""),                                                                   // 11
      QStringLiteral("Choose a saved equation from the list at the top left or click"),     // 12
      QStringLiteral("its item in the tree to open it."),                                   // 13
      QStringLiteral(""),                                                                   // 14
      QStringLiteral("The Data tab keeps rows of values for the current equation,"),        // 15
      QStringLiteral("and the Graphs tab draws them as charts."),                           // 16
      QStringLiteral(""),                                                                   // 17
      QStringLiteral("Match links equations: the result of one equation feeds a"),          // 18
      QStringLiteral("variable of another. Select the receiving equation in the tree,"),    // 19
      QStringLiteral("select the variable in the grid, choose the supplying equation"),     // 20
      QStringLiteral("in the list and press Match."),                                       // 21
      QStringLiteral("The linked equations show below it in the tree."),                    // 22
      QStringLiteral(""),                                                                   // 23
      QStringLiteral(""),                                                                   // 24
      QStringLiteral(""),                                                                   // 25
      QStringLiteral("The Data Tab"),                                                       // 26
      QStringLiteral(""),                                                                   // 27
      QStringLiteral("Each equation has a table of rows, one column per variable"),         // 28
      QStringLiteral("and one for the result."),                                            // 29
      QStringLiteral("Enter rows in the grid and calculate them all at once;"),             // 30
      QStringLiteral("the totals and averages are shown below the grid."),                  // 31
      QStringLiteral("Import and Export exchange the table as comma-separated text."),      // 32
      QStringLiteral("The table is saved when the equation is saved."),                     // 33
      QStringLiteral(""),                                                                   // 34
      QStringLiteral(""),                                                                   // 35
      QStringLiteral("The Graph Tab"),                                                      // 36
      QStringLiteral("Choose an equation and a variable for each axis, then draw"),         // 37
      QStringLiteral("them as a line, bar or pie chart."),                                  // 38
      QStringLiteral(""),                                                                   // 39
      QStringLiteral("Options"),                                                            // 40
      QStringLiteral(""),                                                                   // 41
      QStringLiteral("The Options button opens the settings: the style of the program,"),   // 42
      QStringLiteral("the look of the tree's items, the equation loaded at start up,"),     // 43
      QStringLiteral("the size of printed text and whether these tips show at start up."),  // 44
      QStringLiteral(""),                                                                   // 45
      QStringLiteral("LAN Sharing"),                                                        // 46
      QStringLiteral(""),                                                                   // 47
      QStringLiteral("On the Share tab, Connect finds other copies of Quillfer on the"),    // 48
      QStringLiteral("local network; check the equations in the tree and Send them."),      // 49
      QStringLiteral(""),                                                                   // 50
      QStringLiteral("Backup and Restore"),                                                 // 51
      QStringLiteral(""),                                                                   // 52
      QStringLiteral("The Backup / Restore tab copies all equation files and data"),        // 53
      QStringLiteral("tables to a folder, a drive or a device, and copies them back."),     // 54
      QStringLiteral(""),                                                                   // 55
      QStringLiteral(""),                                                                   // 56
  };
  // The reference stays valid for the program's life, so callers may hold it. PageText copies the
  // lines it needs with mid and leaves this list unchanged.
  return lines;
}

const QStringList& HelpContents() {
  static const QStringList entries = {QStringLiteral("Create and Edit Calculator Equations"),
                                      QStringLiteral("Save and Calculate Equation Variables"),
                                      QStringLiteral("Create Equation Dependencies"),
                                      QStringLiteral("Sort and Search for Equations"),
                                      QStringLiteral("Enter and Maintain Extended Data"),
                                      QStringLiteral("Produce Graphs and Charts"),
                                      QStringLiteral("Print Equations, Data, and Graphs"),
                                      QStringLiteral("Share Data over the LAN"),
                                      QStringLiteral("Quillfer Options"),
                                      QStringLiteral("About Quillfer")};
  // Built once, like the other two lists; the returned reference is shared by every caller and
  // lives until the program ends.
  return entries;
}

}  // namespace quillfer
