// The picture store's design: seven holders, three to a row, each stretching its picture for display.
#include "shell/picture_store.h"

#include "platform/embedded_files.h"

namespace shell {

namespace {
const char* const PictureFiles[7] = {"pictures/1996.jpg",   "pictures/1997.jpg", "pictures/1998.jpg",
                                     "pictures/1999.jpg",   "pictures/2000.jpg", "pictures/gameover.jpg",
                                     "pictures/victory.jpg"};
}

PictureStore::PictureStore() : forms::Form("PicForm") {
  Caption = "Form2";
  Width = 6780;
  for (int i = 0; i < 7; ++i) {
    forms::Image& holder = Pictures[i];
    holder.Left = forms::Px(2280 * (i % 3));
    holder.Top = forms::Px(2040 * (i / 3));
    holder.Width = forms::Px(2280);
    holder.Height = forms::Px(2040);
    holder.Stretch = true;
    holder.Picture = forms::LoadPicture(platform::FindEmbeddedFile(PictureFiles[i]));
    Add(holder);
  }
}

}  // namespace shell
