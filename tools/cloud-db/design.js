// The game's design document: who may write what, and the board view.
// Kept as plain ES5: CouchDB and PouchDB both evaluate these functions from their source text.
module.exports = {
  _id: '_design/beatbounce',
  language: 'javascript',
  validate_doc_update: function (newDoc, oldDoc, userCtx) {
    if (userCtx.roles.indexOf('_admin') !== -1) return;
    if (!userCtx.name) throw ({ unauthorized: 'sign in to write' });
    if (oldDoc && oldDoc.owner !== userCtx.name) throw ({ forbidden: 'not your document' });
    if (newDoc._deleted) return;
    if (newDoc.owner !== userCtx.name) throw ({ forbidden: 'owner must be the signed-in player' });
    if (JSON.stringify(newDoc).length > 262144) throw ({ forbidden: 'document too large' });
    var id = newDoc._id;
    if (newDoc.type === 'user') {
      if (id !== 'user:' + userCtx.name) throw ({ forbidden: 'a player writes only their own profile' });
      if (typeof newDoc.name !== 'string' || newDoc.name.length < 1 || newDoc.name.length > 40)
        throw ({ forbidden: 'name must be 1 to 40 characters' });
      var s = newDoc.score;
      if (s !== undefined) {
        if (typeof s !== 'object' || s === null || Array.isArray(s)) throw ({ forbidden: 'score must be a map' });
        for (var b in s) {
          var v = s[b];
          if (typeof v !== 'number' || v % 1 !== 0 || v < 0 || v > 2147483647)
            throw ({ forbidden: 'scores are whole numbers from 0' });
        }
      }
      var f = newDoc.friends;
      if (f !== undefined) {
        if (!Array.isArray(f) || f.length > 500) throw ({ forbidden: 'friends must be a list of at most 500' });
        for (var i = 0; i < f.length; i++)
          if (typeof f[i] !== 'string' || f[i].length > 64) throw ({ forbidden: 'friends are account ids' });
      }
      if (newDoc.gameData !== undefined && typeof newDoc.gameData !== 'string')
        throw ({ forbidden: 'gameData must be text' });
    } else if (newDoc.type === 'link') {
      if (id.indexOf('link:') !== 0 || newDoc.auId !== userCtx.name)
        throw ({ forbidden: 'a link names its owner' });
    } else {
      throw ({ forbidden: 'unknown document type' });
    }
  },
  views: {
    // One row per player and board, keyed [board, score]: a board read best first is one range read.
    boards: {
      map: function (doc) {
        if (doc.type !== 'user' || !doc.score || typeof doc.score !== 'object') return;
        for (var b in doc.score) {
          var v = doc.score[b];
          if (typeof v === 'number') emit([b, v], { name: doc.name, photoUrl: doc.photoUrl || '' });
        }
      },
      reduce: '_count'
    },
    // Who added a player as a friend: friendship is seen from both sides.
    friends: {
      map: function (doc) {
        if (doc.type !== 'user' || !Array.isArray(doc.friends)) return;
        for (var i = 0; i < doc.friends.length; i++) emit(doc.friends[i], null);
      }
    }
  }
};
