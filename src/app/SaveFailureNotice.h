#pragma once

#include <string_view>

#include "platform/render/DrawLayer.h"

namespace app {

/// Shown to the adult, over every scene, from the first failed save to the end of the run.
inline constexpr std::string_view kNotSavingNotice =
    "Dikkat: sonuçlar kaydedilmiyor. Veriler diske yazılamıyor (disk dolu ya da yazmaya kapalı "
    "olabilir). Yeni kayıt açılmıyor; lütfen oyunu kapatıp veri klasörünü kontrol edin.";

/// Shown when a second copy of the game is started on the same data folder.
inline constexpr std::string_view kFolderInUseNotice =
    "oyunlab zaten açık: bu veri klasörünü başka bir oyunlab kullanıyor. Kayıtlar karışmasın diye "
    "bu kopya açılmadı; açık olan oyunu kullanın.";

/// Shown when the data folder cannot be locked at all (no read permission, for example).
inline constexpr std::string_view kFolderNotLockableNotice =
    "oyunlab açılmadı: veri klasörü kilitlenemiyor (klasörün izinlerini kontrol edin). Kayıtlar "
    "karışmasın diye oyun bu klasöre yazmıyor.";

/// The last layer of the frame: while the store reports that saving failed, a red band
/// across the top of the screen with kNotSavingNotice. It only draws (touches pass on),
/// and it logs once when it first appears.
class SaveFailureNotice : public render::DrawLayer {
public:
    void build(engine::Engine& engine, engine::Vec2 screen, render::DrawList& list) override;

private:
    bool announced_ = false;
};

}  // namespace app
