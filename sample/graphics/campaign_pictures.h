// The campaign map's pictures in the sample catalogue: the two map styles drawn from the sample
// campaign's land, the composed map the game draws into, the banner sheets of the twelve races,
// the selection and attack-marker strips, the map buttons and the offer pictures.
#pragma once

class CatalogueWriter;

void AddCampaignPictures(CatalogueWriter& writer);

// The catalogue numbers of the campaign's own pictures (each button's glow strip is the next
// number after its cover).
inline constexpr int CampaignMenuCover = 760;
inline constexpr int CampaignFightCover = 762;
inline constexpr int CampaignStandingsCover = 764;
inline constexpr int CampaignBonusCover = 766;
inline constexpr int CampaignOptionsPicture = 768;
inline constexpr int CampaignOfferPicture = 769;
