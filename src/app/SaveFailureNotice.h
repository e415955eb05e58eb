#pragma once

#include <string>
#include <string_view>

#include "platform/render/DrawLayer.h"

namespace app {

/// Shown to the adult, over every scene, from the first failed save to the end of the run.
inline constexpr std::string_view kNotSavingNotice =
    "Dikkat: sonuçlar kaydedilmiyor. Veriler diske yazılamıyor (disk dolu ya da yazmaya kapalı "
    "olabilir). Yeni kayıt açılmıyor; lütfen oyunu kapatıp veri klasörünü kontrol edin.";

/// The browser's words. There the file is a copy in the page's memory: while the browser's
/// storage takes no saves the copy takes nothing either, and once the storage is back
/// what the page holds is written, so the page must stay open.
inline constexpr std::string_view kBrowserNotSavingNotice =
    "Dikkat: sonuçlar kaydedilmiyor. Tarayıcı verileri saklayamıyor; yeni kayıt açılmıyor. Sayfayı "
    "kapatmayın: saklama geri gelince kayıtlar yeniden yazılır.";
/// Followed by the time of the oldest result not saved.
inline constexpr std::string_view kBrowserUnsavedSince = " Kaydedilemeyen: saat ";
inline constexpr std::string_view kBrowserUnsavedSinceEnd = " ve sonrasında oynananlar.";
inline constexpr std::string_view kBrowserAllUnsaved =
    " Tarayıcının sakladıkları silindi: bütün kayıtlar şu an yalnızca bu sayfada.";
inline constexpr std::string_view kBrowserUnreadableNotice =
    "Dikkat: sonuçlar kaydedilmiyor. Tarayıcının sakladığı kayıtlar okunamadı; üzerlerine yazılmasın "
    "diye bu ziyarette hiçbir şey kaydedilmiyor, yeni kayıt açılmıyor. Sayfayı sonra yeniden açın.";
inline constexpr std::string_view kBrowserMovedAwayNotice =
    "Oyun başka bir sekmede devam ediyor; bu sekme artık hiçbir şey kaydetmiyor.";

/// Shown when a second copy of the game is started on the same data folder.
inline constexpr std::string_view kFolderInUseNotice =
    "oyunlab zaten açık: bu veri klasörünü başka bir oyunlab kullanıyor. Kayıtlar karışmasın diye "
    "bu kopya açılmadı; açık olan oyunu kullanın.";

/// The last layer of the frame: while the store reports that saving failed, a red band
/// across the top of the screen with kNotSavingNotice (in a browser, the browser's words
/// and what is not saved). It only draws (touches pass on), and it logs each time it
/// appears.
class SaveFailureNotice : public render::DrawLayer {
public:
    void build(engine::Engine& engine, engine::Vec2 screen, render::DrawList& list) override;

private:
    bool announced_ = false;
    std::string text_;
};

}  // namespace app
