// Loading a profile from "profiles.pop" into the quality boxes.
#include "app/main.h"

#include "config/ini.h"
#include "dialogs/desktop.h"
#include "profiles/qualityboxes.h"

#include <QComboBox>

ComboModel comboModel(const QComboBox *box)
{
    ComboModel model;
    for (int i = 0; i < box->count(); ++i)
        model.items << box->itemText(i);
    model.selected = box->currentIndex();
    model.enabled = box->isEnabled();
    return model;
}

namespace {

void applyModel(QComboBox *box, const ComboModel &model)
{
    if (comboModel(box).items != model.items) {
        box->clear();
        box->addItems(model.items);
    }
    // Filling an empty box selects its first item; the model decides.
    box->setCurrentIndex(model.selected);
    box->setEnabled(model.enabled);
}

} // namespace

ProfileQuality Tfm_main::profileQuality() const
{
    ProfileQuality quality;
    quality.profile = loadedProfile;
    quality.displayName = profileDisplayName;
    quality.boxes.cb_size = comboModel(cb_size);
    quality.boxes.cb_videobitrate = comboModel(cb_videobitrate);
    quality.boxes.cb_audiobitrate = comboModel(cb_audiobitrate);
    quality.boxes.cb_channel = comboModel(cb_channel);
    quality.videoRates = profileVideoRates;
    quality.profileOpts = jobRecord.profileOpts;
    return quality;
}

void Tfm_main::showProfileQuality(const ProfileQuality &quality)
{
    QComboBox *const combos[4] = {cb_size, cb_videobitrate, cb_audiobitrate, cb_channel};
    for (int i = 0; i < 4; ++i)
        applyModel(combos[i], quality.boxes.box(i));
    profileVideoRates = quality.videoRates;
    jobRecord.profileOpts = quality.profileOpts;
}

void Tfm_main::loadProfile(int n)
{
    // A header picture that cannot be loaded ends the load (reported).
    if (!showProfileName(n))
        return;
    // The choices made for the profile loaded until now, before the boxes change.
    saveQualityChoices(loadedProfile);
    const ProfileQuality loaded =
        loadProfileQuality(n, programFolder, IniFile(qualityMemoryPath), runMode, profileQuality());
    if (!loaded.error.isEmpty()) {
        // The boxes and options stay the last profile's while the name shows
        // this one: no batch may start from that mix.
        profileLoadError = loaded.error;
        desktop().error(this, loaded.error);
        return;
    }
    profileLoadError.clear();
    showProfileQuality(loaded);
    loadedProfile = n;
    refreshEstimates();
}

bool Tfm_main::refusedWithoutProfile()
{
    if (profileLoadError.isEmpty())
        return false;
    desktop().warning(this, profileLoadError);
    return true;
}

void Tfm_main::cb_sizeChange()
{
    refreshEstimates();
}
void Tfm_main::cb_videobitrateChange()
{
    refreshEstimates();
}
void Tfm_main::cb_audiobitrateChange()
{
    refreshEstimates();
}
