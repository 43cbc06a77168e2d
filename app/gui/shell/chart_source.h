// The chart a window prints, asked of the page that draws it; the print window cannot know
// that page itself.
#pragma once

class QChartView;

namespace quillfer {

class TChartSource {
 public:
  // The chart, drawn first when a draw still waits; null when there is none.
  virtual QChartView* ChartToPrint() = 0;

 protected:
  ~TChartSource() = default;
};

}  // namespace quillfer
